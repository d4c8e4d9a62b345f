#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

// The delegates of one input dispatcher (keys, pads), in delivery order:
// ascending priority, and among equal priorities the most recently added
// first. A delegate is in the list at most once: adding it again keeps its
// first registration. A delegate that is also a WKObject is retained while
// listed (or while its addition is queued).
//
// Changes asked while a delivery runs (from inside a callback) are queued and
// applied, in the order asked, when the outermost delivery ends; the delivery
// under way reaches the delegates it started with, except those removed
// meanwhile: a delegate removed gets nothing more of it.
//
// A delegate that is not a WKObject is not kept alive: its interface's
// destructor calls forgetEverywhere, which takes it out of every list, so a
// deleted delegate is never called.
template <class Delegate>
class WKInputDelegateList {
public:
    WKInputDelegateList() { liveLists().push_back(this); }
    WKInputDelegateList(const WKInputDelegateList&) = delete;
    WKInputDelegateList& operator=(const WKInputDelegateList&) = delete;
    ~WKInputDelegateList() {
        std::vector<WKInputDelegateList*>& lists = liveLists();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (lists[i] == this) {
                lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        for (const Entry& e : m_entries) {
            releaseObject(e.object);
        }
        for (const Change& c : m_queued) {
            if (c.add) {
                releaseObject(c.entry.object);
            }
        }
    }

    // Takes the delegate out of every list now (queued where a delivery
    // runs). Only a pointer comparison: safe from the delegate's destructor.
    static void forgetEverywhere(const Delegate* delegate) {
        for (WKInputDelegateList* list : liveLists()) {
            list->forget(delegate);
        }
    }

    // NULL is ignored.
    void add(Delegate* delegate, int priority, bool swallows) {
        if (!delegate) {
            return;
        }
        WKObject* object = dynamic_cast<WKObject*>(delegate);
        if (object) {
            object->retain();
        }
        const Entry entry{delegate, object, priority, swallows, false, ++m_lastSerial};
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
            markRemoved(delegate);
            m_queued.push_back(Change{false, Entry{delegate, nullptr, 0, false, false, 0}});
        } else {
            erase(delegate);
        }
    }

    unsigned int count() const { return static_cast<unsigned int>(m_entries.size()); }

    // A number that names this registration of the delegate and no other
    // (a delegate added again after its removal, or another at the same
    // address, has another); 0 when it is not listed, or removed.
    unsigned long long serialOf(const Delegate* delegate) const {
        for (const Entry& e : m_entries) {
            if (e.delegate == delegate) {
                return e.removed ? 0 : e.serial;
            }
        }
        return 0;
    }

    bool contains(const Delegate* delegate) const {
        for (const Entry& e : m_entries) {
            if (e.delegate == delegate) {
                return true;
            }
        }
        return false;
    }

    // Calls visit(delegate) for each delegate listed, in order, without a
    // delivery (the list must not change from inside visit).
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Entry& e : m_entries) {
            if (!e.removed) {
                visit(e.delegate);
            }
        }
    }

    // Calls send(delegate) for each delegate in order. For a delegate
    // registered as swallowing, stops(delegate), asked before the send (the
    // callback may change what the delegate would answer), says whether the
    // event goes no further. Returns the delegate that stopped it, or NULL.
    template <class Send, class Stops>
    Delegate* deliver(Send send, Stops stops) {
        ++m_depth;
        Delegate* stoppedBy = nullptr;
        // By index over a list no one resizes while the depth is above 0.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].removed) {
                continue;
            }
            Delegate* delegate = m_entries[i].delegate;
            const bool stop = m_entries[i].swallows && stops(delegate);
            if (m_entries[i].removed) {
                continue;
            }
            send(delegate);
            if (stop) {
                stoppedBy = delegate;
                break;
            }
        }
        if (--m_depth == 0) {
            applyQueued();
        }
        return stoppedBy;
    }

private:
    struct Entry {
        Delegate* delegate;
        // The delegate as a WKObject (retained), or NULL.
        WKObject* object;
        int priority;
        bool swallows;
        // Removed during a delivery; erased when it ends.
        bool removed;
        // See serialOf.
        unsigned long long serial;
    };
    struct Change {
        bool add;
        Entry entry;
    };

    // Takes over the entry's retain.
    void insert(const Entry& entry) {
        if (contains(entry.delegate)) {
            releaseObject(entry.object);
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
                WKObject* gone = m_entries[i].object;
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                releaseObject(gone);
                return;
            }
        }
    }

    void markRemoved(const Delegate* delegate) {
        for (Entry& e : m_entries) {
            if (e.delegate == delegate) {
                e.removed = true;
            }
        }
    }

    void forget(const Delegate* delegate) {
        // An addition still queued would list it after it is gone.
        for (std::size_t i = 0; i < m_queued.size();) {
            if (m_queued[i].add && m_queued[i].entry.delegate == delegate) {
                releaseObject(m_queued[i].entry.object);
                m_queued.erase(m_queued.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (!contains(delegate)) {
            return;
        }
        if (m_depth > 0) {
            markRemoved(delegate);
            m_queued.push_back(Change{false, Entry{const_cast<Delegate*>(delegate), nullptr, 0, false, false, 0}});
        } else {
            erase(delegate);
        }
    }

    unsigned long long m_lastSerial = 0;

    static void releaseObject(WKObject* object) {
        if (object) {
            object->release();
        }
    }

    // Never destroyed: a delegate that outlives main (a static one) still
    // leaves the lists from its destructor, whatever the order statics go.
    static std::vector<WKInputDelegateList*>& liveLists() {
        static std::vector<WKInputDelegateList*>* s_lists = new std::vector<WKInputDelegateList*>();
        return *s_lists;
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
