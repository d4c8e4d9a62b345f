#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/WKDelegateRetain.h"

namespace wick {

// The delegates of one input dispatcher (keys, pads), in delivery order:
// ascending priority, and among equal priorities the most recently added
// first. A delegate is in the list at most once: adding it again keeps its
// first registration. A delegate that is also a WKObject is retained while
// listed (or while its addition is queued).
//
// Changes asked while a delivery runs (from inside a callback) are queued and
// applied, in the order asked, when the outermost delivery ends; the delivery
// under way still reaches the delegates it started with.
template <class Delegate>
class WKInputDelegateList {
public:
    WKInputDelegateList() = default;
    WKInputDelegateList(const WKInputDelegateList&) = delete;
    WKInputDelegateList& operator=(const WKInputDelegateList&) = delete;
    ~WKInputDelegateList() {
        for (const Entry& e : m_entries) {
            wkReleaseDelegate(e.delegate);
        }
        for (const Change& c : m_queued) {
            if (c.add) {
                wkReleaseDelegate(c.entry.delegate);
            }
        }
    }

    // NULL is ignored.
    void add(Delegate* delegate, int priority, bool swallows) {
        if (!delegate) {
            return;
        }
        wkRetainDelegate(delegate);
        const Entry entry{delegate, priority, swallows};
        if (m_depth > 0) {
            m_queued.push_back(Change{true, entry});
        } else {
            insert(entry);
        }
    }

    // NULL or a delegate not listed changes nothing.
    void remove(Delegate* delegate) {
        if (!delegate) {
            return;
        }
        if (m_depth > 0) {
            m_queued.push_back(Change{false, Entry{delegate, 0, false}});
        } else {
            erase(delegate);
        }
    }

    unsigned int count() const { return static_cast<unsigned int>(m_entries.size()); }

    bool contains(const Delegate* delegate) const {
        for (const Entry& e : m_entries) {
            if (e.delegate == delegate) {
                return true;
            }
        }
        return false;
    }

    // Calls send(delegate) for each delegate in order. For a delegate
    // registered as swallowing, stops(delegate), asked before the send (the
    // callback may change what the delegate would answer), says whether the
    // event goes no further.
    template <class Send, class Stops>
    void deliver(Send send, Stops stops) {
        ++m_depth;
        // By index over a list no one changes while the depth is above 0.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            const bool stop = e.swallows && stops(e.delegate);
            send(e.delegate);
            if (stop) {
                break;
            }
        }
        if (--m_depth == 0) {
            applyQueued();
        }
    }

private:
    struct Entry {
        Delegate* delegate;
        int priority;
        bool swallows;
    };
    struct Change {
        bool add;
        Entry entry;
    };

    // Takes over the entry's retain.
    void insert(const Entry& entry) {
        if (contains(entry.delegate)) {
            wkReleaseDelegate(entry.delegate);
            return;
        }
        std::size_t at = 0;
        while (at < m_entries.size() && m_entries[at].priority < entry.priority) {
            ++at;
        }
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }

    void erase(const Delegate* delegate) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].delegate == delegate) {
                Delegate* gone = m_entries[i].delegate;
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                wkReleaseDelegate(gone);
                return;
            }
        }
    }

    void applyQueued() {
        std::vector<Change> queued;
        queued.swap(m_queued);
        for (const Change& c : queued) {
            if (c.add) {
                insert(c.entry);
            } else {
                erase(c.entry.delegate);
            }
        }
    }

    std::vector<Entry> m_entries;
    std::vector<Change> m_queued;
    int m_depth = 0;
};

}  // namespace wick
