/*
 * Keeps the open budgets in a chain running from s_innermost outwards through m_outer. The
 * constructor and resume() put a budget at its head, suspend() and the destructor unlink it, and
 * the static calls walk it, so text code needs no budget handed to it. charge() and
 * admitsFontName() walk it twice, first asking and then recording, so a refusal by one budget
 * leaves the others uncharged.
 */
#include "engine/textures/WKTextBudget.h"

#include <algorithm>

#include "engine/base/WKLog.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

WKTextBudget* s_innermost = nullptr;

}  // namespace

WKTextBudget::WKTextBudget(long long pixels)
    : m_limit(pixels > 0 ? pixels : 0),
      m_used(0),
      m_exhausted(false),
      m_outer(s_innermost),
      m_open(true),
      m_fontNamesLogged(false) {
    s_innermost = this;
}

WKTextBudget::~WKTextBudget() { suspend(); }

void WKTextBudget::suspend() {
    if (!m_open) {
        return;
    }
    m_open = false;
    // Budgets close in the reverse order of opening (they are scoped); one
    // closed or set aside out of order is still taken out of the chain.
    WKTextBudget** link = &s_innermost;
    while (*link && *link != this) {
        link = &(*link)->m_outer;
    }
    if (*link) {
        *link = m_outer;
    }
    m_outer = nullptr;
}

void WKTextBudget::resume() {
    if (m_open) {
        return;
    }
    m_open = true;
    m_outer = s_innermost;
    s_innermost = this;
}

bool WKTextBudget::charge(long long pixels) {
    bool fits = true;
    for (WKTextBudget* b = s_innermost; b; b = b->m_outer) {
        // The loop goes on after a refusal so that each budget without room is marked. With a
        // limit of 20000, one charge of 16384 leaves 3616; a second marks it exhausted, and even a
        // charge of 1 is refused from then on.
        if (b->m_exhausted || pixels > b->m_limit - b->m_used) {
            b->m_exhausted = true;
            fits = false;
        }
    }
    if (!fits) {
        return false;
    }
    for (WKTextBudget* b = s_innermost; b; b = b->m_outer) {
        b->m_used += pixels;
    }
    return true;
}

long long WKTextBudget::remaining() {
    long long fewest = -1;
    for (const WKTextBudget* b = s_innermost; b; b = b->m_outer) {
        const long long left = b->m_exhausted ? 0 : b->m_limit - b->m_used;
        if (fewest < 0 || left < fewest) {
            fewest = left;
        }
    }
    return fewest;
}

bool WKTextBudget::admitsFontName(const std::string& name) {
    bool admitted = true;
    for (const WKTextBudget* b = s_innermost; b; b = b->m_outer) {
        // A name already counted is admitted even when the list is full.
        const bool known = std::find(b->m_fontNames.begin(), b->m_fontNames.end(), name) != b->m_fontNames.end();
        admitted = admitted && (known || b->m_fontNames.size() < kFontNames);
    }
    for (WKTextBudget* b = s_innermost; b; b = b->m_outer) {
        if (admitted) {
            if (std::find(b->m_fontNames.begin(), b->m_fontNames.end(), name) == b->m_fontNames.end()) {
                b->m_fontNames.push_back(name);
            }
        } else if (!b->m_fontNamesLogged && b->m_fontNames.size() >= kFontNames) {
            b->m_fontNamesLogged = true;
            WKLog("WKTextBudget: texts name more than %zu fonts; %s and any further name are drawn in the "
                  "default face",
                  kFontNames, HostQuote::quoted(name).c_str());
        }
    }
    return admitted;
}

}  // namespace wick
