#pragma once

#include <cstdio>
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
    // For a death test, which reads the dying process's standard error:
    // sends the log's lines there from now on.
    static void toStandardError() { wick::wkSetLogSink(&LogCapture::printToStandardError, nullptr); }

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

    static void printToStandardError(const char* line, void*) { std::fprintf(stderr, "%s\n", line); }

    // A message may hold newlines of its own: each printed line counts,
    // and only those that carry the prefix are the log's. The log hands
    // lines over one at a time, and none once the sink is cleared (stop),
    // so the lines need no lock of their own.
    static void collect(const char* line, void* context) {
        LogCapture* self = static_cast<LogCapture*>(context);
        const std::string text(line);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            if (text.compare(start, kPrefixLength, "Wick: ") == 0) {
                self->m_lines.push_back(text.substr(start, end - start));
            }
            start = end + 1;
        }
    }

    void stop() {
        if (!m_done) {
            m_done = true;
            // Returns once no line is being handed over.
            wick::wkSetLogSink(nullptr, nullptr);
        }
    }

    bool m_done = false;
    std::vector<std::string> m_lines;
};
