#include "engine/textures/WKTextBudget.h"

namespace wick {

namespace {

WKTextBudget* s_innermost = nullptr;

}  // namespace

WKTextBudget::WKTextBudget(long long pixels)
    : m_limit(pixels > 0 ? pixels : 0), m_used(0), m_exhausted(false), m_outer(s_innermost) {
    s_innermost = this;
}

WKTextBudget::~WKTextBudget() {
    // Budgets close in the reverse order of opening (they are scoped); one
    // closed out of order is still taken out of the chain.
    WKTextBudget** link = &s_innermost;
    while (*link && *link != this) {
        link = &(*link)->m_outer;
    }
    if (*link) {
        *link = m_outer;
    }
}

bool WKTextBudget::charge(long long pixels) {
    bool fits = true;
    for (WKTextBudget* b = s_innermost; b; b = b->m_outer) {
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

}  // namespace wick
