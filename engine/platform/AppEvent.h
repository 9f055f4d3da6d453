#pragma once

namespace engine {

// What the platform says about the application's life, as the window reports it between
// frames. A phone sends WillEnterBackground before the app may be stopped or ended without
// further notice, and Terminating when it ends it; RenderDeviceReset says the GPU's copies of
// every texture are gone.
enum class AppEvent { WillEnterBackground, DidEnterForeground, Terminating, RenderDeviceReset };

} // namespace engine
