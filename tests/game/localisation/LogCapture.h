/*
 * Ties the state of the process-wide log to the lifetime of one object: the log is emptied and its
 * echo turned off on construction, and emptied again with the echo on at destruction.
 */
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <string_view>
#include <vector>

// Silences the log for one test and reads back what was written at a level.
class LogCapture {
public:
    LogCapture()
    {
        engine::Log::Reset();
        engine::Log::SetEcho(false);
    }
    ~LogCapture()
    {
        engine::Log::Reset();
        // Echo is switched on whatever it was before, so nested captures would end the silence
        // early.
        engine::Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::string> Lines(engine::LogLevel level)
    {
        std::vector<std::string> lines;
        for (const engine::LogEntry& entry : engine::Log::Entries()) {
            if (entry.Level == level) lines.push_back(entry.Text);
        }
        return lines;
    }
    static std::vector<std::string> Warnings() { return Lines(engine::LogLevel::Warning); }
    static std::size_t CountWarnings(std::string_view text)
    {
        std::size_t count = 0;
        // The whole line must equal the text; a line that merely contains it is not counted.
        for (const std::string& line : Warnings()) count += line == text ? 1 : 0;
        return count;
    }
};
