/*
 * Keeps the process's log in one shared state behind one lock. Info, Warning and Error all go
 * through Write, which stamps the line, passes it to the sink if its level is shown, counts it and
 * adds it to the history. The setters change how later lines are treated, and the queries read the
 * history and counts under the same lock.
 */
#include "engine/core/Log.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>

namespace engine {

namespace {

void WriteToStderr(LogLevel level, std::string_view text)
{
    // A string_view need not end in a zero, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), int(text.size()), text.data());
}

struct LogState {
    std::deque<LogEntry> entries;
    std::array<std::size_t, 3> counts{};
    bool echo = true;
    LogLevel shown = LogLevel::Warning;
    LogSink sink = WriteToStderr;
    std::function<double()> timeSource;
    // The time source reads the frame loop's clock, so only its own thread calls it; lines from
    // other threads (background jobs) take the stamp of the last line it wrote.
    std::thread::id timeThread;
    double lastTime = 0.0;
    // One lock for everything above: worker threads log too, and a line is kept and handed to
    // the sink whole.
    std::mutex mutex;
};

LogState& State()
{
    // Built on first use, so logging works even while other static objects are being set up.
    static LogState state;
    return state;
}

} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& s = State();
    // Held through the calls to the time source and the sink as well. The mutex is not recursive,
    // so neither of them may call back into the log.
    std::lock_guard<std::mutex> lock(s.mutex);
    LogEntry entry;
    entry.Level = level;
    entry.Text = std::string(text);
    if (s.timeSource && s.timeThread == std::this_thread::get_id()) s.lastTime = s.timeSource();
    // If the clock's thread last logged at 2.5, a worker's line is stamped 2.5 too, however much
    // later it comes.
    entry.GameTime = s.timeSource ? s.lastTime : 0.0;
    if (s.echo && level >= s.shown) s.sink(level, entry.Text);
    s.counts[static_cast<std::size_t>(level)]++;
    s.entries.push_back(std::move(entry));
    if (s.entries.size() > HISTORY_LIMIT) s.entries.pop_front();
}

std::deque<LogEntry> Log::Entries()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // The copy is made before the lock is let go, so the caller can walk it while others log.
    return State().entries;
}

std::size_t Log::Count(LogLevel level)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().counts[static_cast<std::size_t>(level)];
}

bool Log::Contains(LogLevel level, std::string_view text)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    for (const LogEntry& e : State().entries) {
        if (e.Level == level && e.Text.find(text) != std::string::npos) return true;
    }
    return false;
}

void Log::SetEcho(bool echoToStderr)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().echo = echoToStderr;
}

void Log::SetShownLevel(LogLevel lowest)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().shown = lowest;
}

LogLevel Log::ShownLevel()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().shown;
}

void Log::SetSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().sink = sink ? std::move(sink) : LogSink(WriteToStderr);
}

void Log::SetTimeSource(std::function<double()> source)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().timeSource = std::move(source);
    // The calling thread becomes the clock's thread, so this has to be called from the one that
    // runs the clock.
    State().timeThread = std::this_thread::get_id();
    State().lastTime = 0.0;
}

void Log::Reset()
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.clear();
    s.counts = {};
}

const char* Log::LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

std::optional<LogLevel> Log::ParseLevel(std::string_view name)
{
    std::string lower(name);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (lower == LevelName(level)) return level;
    }
    return std::nullopt;
}

} // namespace engine
