#include "engine/core/Log.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace engine {

namespace {

void WriteToStderr(LogLevel level, std::string_view text)
{
    std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), int(text.size()), text.data());
}

struct LogState {
    std::deque<LogEntry> entries;
    std::array<std::size_t, 3> counts{};
    bool echo = true;
    LogLevel shown = LogLevel::Warning;
    LogSink sink = WriteToStderr;
    std::function<double()> timeSource;
};

LogState& State()
{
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
    LogEntry entry;
    entry.Level = level;
    entry.Text = std::string(text);
    entry.GameTime = s.timeSource ? s.timeSource() : 0.0;
    if (s.echo && level >= s.shown) s.sink(level, entry.Text);
    s.counts[static_cast<std::size_t>(level)]++;
    s.entries.push_back(std::move(entry));
    if (s.entries.size() > HISTORY_LIMIT) s.entries.pop_front();
}

const std::deque<LogEntry>& Log::Entries() { return State().entries; }

std::size_t Log::Count(LogLevel level) { return State().counts[static_cast<std::size_t>(level)]; }

bool Log::Contains(LogLevel level, std::string_view text)
{
    for (const LogEntry& e : State().entries) {
        if (e.Level == level && e.Text.find(text) != std::string::npos) return true;
    }
    return false;
}

void Log::SetEcho(bool echoToStderr) { State().echo = echoToStderr; }

void Log::SetShownLevel(LogLevel lowest) { State().shown = lowest; }

LogLevel Log::ShownLevel() { return State().shown; }

void Log::SetSink(LogSink sink) { State().sink = sink ? std::move(sink) : LogSink(WriteToStderr); }

void Log::SetTimeSource(std::function<double()> source) { State().timeSource = std::move(source); }

void Log::Reset()
{
    LogState& s = State();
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
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (lower == LevelName(level)) return level;
    }
    return std::nullopt;
}

} // namespace engine
