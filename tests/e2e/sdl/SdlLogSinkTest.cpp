// The engine log carried by SDL's log, as a platform without standard error needs it.
#include "backends/sdl2/SdlLogSink.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<SDL_LogPriority, std::string>>;

// SDL hands back the pointer registered with the callback, which must be a Lines. Other categories
// are dropped, so SDL's own messages can't upset the comparison.
void Capture(void* lines, int category, SDL_LogPriority priority, const char* message)
{
    if (category == SDL_LOG_CATEGORY_APPLICATION) static_cast<Lines*>(lines)->emplace_back(priority, message);
}

TEST(SdlLogSinkTest, LinesArriveWithTheirPriorityAndOnlyFromTheShownLevel)
{
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    // The output function is global to SDL and will point at a local vector, so the old one is
    // kept and put back before the test ends.
    SDL_LogGetOutputFunction(&previous, &previousData);
    Lines lines;
    SDL_LogSetOutputFunction(Capture, &lines);
    sdl::UseSdlLogSink();
    engine::Log::SetShownLevel(engine::LogLevel::Warning);

    engine::Log::Info("SdlLogSinkTest: hidden");
    // The percent sign shows that the message is passed on as text and not read as a printf
    // format.
    engine::Log::Warning("SdlLogSinkTest: 100% shown");
    engine::Log::Error("SdlLogSinkTest: failed");

    engine::Log::SetSink(nullptr);
    SDL_LogSetOutputFunction(previous, previousData);
    EXPECT_EQ(lines, (Lines{{SDL_LOG_PRIORITY_WARN, "SdlLogSinkTest: 100% shown"},
                            {SDL_LOG_PRIORITY_ERROR, "SdlLogSinkTest: failed"}}));
}

} // namespace
