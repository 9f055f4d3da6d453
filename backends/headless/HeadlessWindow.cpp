/*
 * Replays scripted input and reads its size from the device.
 */
#include "backends/headless/HeadlessWindow.h"

#include "backends/headless/HeadlessDevice.h"

namespace headless {

void HeadlessWindow::PollInput(engine::Input& input)
{
    // Taken out first: an event queued while these run waits for the next poll.
    auto events = std::move(_queued);
    _queued.clear();
    for (auto& e : events) e(input);
}

int HeadlessWindow::Width() const { return _device->Width; }
int HeadlessWindow::Height() const { return _device->Height; }

} // namespace headless
