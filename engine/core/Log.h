#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Text;
    double GameTime = 0.0;
};

// Where log lines go out of the process: standard error on the desktop, the platform's log
// (SDL_Log on Android) elsewhere.
using LogSink = std::function<void(LogLevel level, std::string_view text)>;

// The process-wide log with three levels. Every line is kept in a bounded in-memory history
// that tests and the state snapshot read back; lines at or above the shown level (warnings by
// default) also go to the one sink (unless echo is off). Safe to call from any thread: lines are
// written whole, one at a time. The sink must not log.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // A copy of the most recent lines, oldest first; at most HISTORY_LIMIT are kept.
    static std::deque<LogEntry> Entries();
    // Lines of this level written since the last Reset (not bounded by the history limit).
    static std::size_t Count(LogLevel level);
    // True when some kept line of this level contains the text.
    static bool Contains(LogLevel level, std::string_view text);

    static void SetEcho(bool echoToStderr);
    // The lowest level handed to the sink; the history keeps every level.
    static void SetShownLevel(LogLevel lowest);
    static LogLevel ShownLevel();
    // Replaces the sink; none restores the standard-error sink ("[warning] text").
    static void SetSink(LogSink sink);
    // Where each line's game-time stamp comes from; none gives 0. Only the thread that sets it
    // calls it; lines from other threads take the last stamp it gave.
    static void SetTimeSource(std::function<double()> source);
    // Forgets the history and counts; echo and time source are kept.
    static void Reset();

    static const char* LevelName(LogLevel level);
    // "error", "warning" or "info" (any case) as a level; none for other text.
    static std::optional<LogLevel> ParseLevel(std::string_view name);

    static constexpr std::size_t HISTORY_LIMIT = 10000;
};

} // namespace engine
