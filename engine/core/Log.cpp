#include "engine/core/Log.h"

#include <array>
#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::deque<LogEntry> entries;
    std::array<std::size_t, 3> counts{};
    bool echo = true;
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
    if (s.echo) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.Text.c_str());
    }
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

} // namespace engine
