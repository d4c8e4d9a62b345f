#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Collects what the engine log prints (standard output) while it lives;
// lines() stops the capture and answers the log lines ("Wick: ..."), in
// order. count(text) is the number of those lines that contain the text.
class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture() {
        if (!m_done) {
            testing::internal::GetCapturedStdout();
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() {
        if (!m_done) {
            m_done = true;
            const std::string text = testing::internal::GetCapturedStdout();
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos) {
                    end = text.size();
                }
                const std::string line = text.substr(start, end - start);
                if (line.compare(0, 6, "Wick: ") == 0) {
                    m_lines.push_back(line);
                }
                start = end + 1;
            }
        }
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
    bool m_done = false;
    std::vector<std::string> m_lines;
};
