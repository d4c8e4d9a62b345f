#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/WKLog.h"

// Collects the engine's log lines ("Wick: ...") while it lives, through the
// log's sink: standard output, where the test framework reports a failed
// check, is left alone, so a check that fails inside a capture still prints
// its message. lines() stops the capture and answers the lines, in order.
// count(text) is the number of those lines that contain the text. Lines
// logged from other threads are collected too. Captures do not nest.
class LogCapture {
public:
    LogCapture() { wick::wkSetLogSink(&LogCapture::collect, this); }
    ~LogCapture() { stop(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() {
        stop();
        return m_lines;
    }

    size_t count(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : lines()) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // The number of log lines that say exactly `text` after the prefix.
    int countExactly(const std::string& text) {
        int n = 0;
        for (const std::string& line : lines()) {
            n += line.compare(kPrefixLength, std::string::npos, text) == 0 ? 1 : 0;
        }
        return n;
    }

private:
    static constexpr size_t kPrefixLength = 6;  // "Wick: "

    static void collect(const char* line, void* context) {
        LogCapture* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.emplace_back(line);
    }

    void stop() {
        if (!m_done) {
            m_done = true;
            // Returns once no line is being handed over.
            wick::wkSetLogSink(nullptr, nullptr);
        }
    }

    bool m_done = false;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
