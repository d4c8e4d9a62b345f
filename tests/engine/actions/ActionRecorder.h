#pragma once

// An interval action for tests of the composers: it writes each start,
// update and stop to a journal as text ("a start", "a 0.5", "a stop"), the
// value in a printf format of the test's choosing.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/WKActionInterval.h"

namespace actiontest {

typedef std::vector<std::string> Journal;

class Recorder : public wick::WKActionInterval {
public:
    static Recorder* create(float d, const std::string& name, Journal* journal, const char* valueFormat = "%g") {
        Recorder* p = new Recorder();
        p->initRecorder(d, name, journal, valueFormat);
        p->autorelease();
        return p;
    }
    void update(float t) override {
        char text[64];
        snprintf(text, sizeof text, m_valueFormat, static_cast<double>(t));
        m_journal->push_back(m_name + " " + text);
    }
    void startWithTarget(wick::WKNode* pTarget) override {
        m_journal->push_back(m_name + " start");
        WKActionInterval::startWithTarget(pTarget);
    }
    void stop() override {
        m_journal->push_back(m_name + " stop");
        WKActionInterval::stop();
    }
    wick::WKFiniteTimeAction* reverse() override { return create(m_fDuration, m_name + "'", m_journal, m_valueFormat); }

protected:
    void initRecorder(float d, const std::string& name, Journal* journal, const char* valueFormat) {
        initWithDuration(d);
        m_name = name;
        m_journal = journal;
        m_valueFormat = valueFormat;
    }

    std::string m_name;
    Journal* m_journal = nullptr;
    const char* m_valueFormat = "%g";
};

}  // namespace actiontest
