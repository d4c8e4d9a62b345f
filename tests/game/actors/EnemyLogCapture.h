/*
 * Captures standard output from construction until the first lines(), count() or destruction, then
 * keeps the engine's own lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Collects what the engine log prints while it lives; lines() ends the
// capture and answers the log lines without their "Wick: " prefix.
class EnemyLogCapture {
public:
    EnemyLogCapture() { testing::internal::CaptureStdout(); }
    // Ends a capture nobody read; Google Test allows only one capture of standard output at a
    // time.
    ~EnemyLogCapture() { lines(); }
    EnemyLogCapture(const EnemyLogCapture&) = delete;
    EnemyLogCapture& operator=(const EnemyLogCapture&) = delete;

    const std::vector<std::string>& lines() {
        // The captured text can be fetched only once, so later calls answer the stored lines.
        if (!m_done) {
            m_done = true;
            const std::string text = testing::internal::GetCapturedStdout();
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos) {
                    // A last line without a newline still counts; start then passes the end and
                    // the loop stops.
                    end = text.size();
                }
                const std::string line = text.substr(start, end - start);
                if (line.compare(0, 6, "Wick: ") == 0) {
                    m_lines.push_back(line.substr(6));
                }
                start = end + 1;
            }
        }
        return m_lines;
    }
    // Counts whole-line matches and, through lines(), ends the capture too.
    int count(const std::string& line) {
        int n = 0;
        for (const std::string& l : lines()) {
            n += l == line ? 1 : 0;
        }
        return n;
    }

private:
    bool m_done = false;
    std::vector<std::string> m_lines;
};
