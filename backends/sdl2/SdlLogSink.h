#pragma once

namespace sdl {

// Hands the engine log's lines to SDL_LogMessage in the application category, each at the
// matching priority, so they reach the platform's own log where standard error goes nowhere
// (logcat on Android). The engine's shown level still decides which lines come this far.
void UseSdlLogSink();

} // namespace sdl
