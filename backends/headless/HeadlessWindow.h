#pragma once

#include "engine/platform/IWindow.h"

#include <functional>
#include <vector>

namespace headless {

class HeadlessDevice;

// A window that is only a size (the device's screen) and a queue of scripted input events,
// delivered at the next frame's poll in the order they were queued.
class HeadlessWindow final : public engine::IWindow {
public:
    explicit HeadlessWindow(const HeadlessDevice& device) : _device(&device) {}

    void PollInput(engine::Input& input) override;
    int Width() const override;
    int Height() const override;
    bool CloseRequested() const override { return Closed; }
    void Present() override { ++Presented; }
    // Kept for tests: the look the game last asked for.
    void SetCursor(engine::CursorShape shape) override { Cursor = shape; }
    engine::CursorShape Cursor = engine::CursorShape::Arrow;

    void Queue(std::function<void(engine::Input&)> event) { _queued.push_back(std::move(event)); }

    bool Closed = false;
    int Presented = 0;

private:
    const HeadlessDevice* _device;
    std::vector<std::function<void(engine::Input&)>> _queued;
};

} // namespace headless
