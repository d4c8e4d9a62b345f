/*
 * Keeps a list of registrations and calls the handlers whose name matches a post, on the posting
 * thread, in the order they were added. m_mutex guards the list and is held only briefly;
 * m_dispatch is held for a whole post and by each removal. Where both are needed, m_dispatch is
 * taken first.
 */
#include "engine/platform/host/queues/HostNotificationCenter.h"

#include <algorithm>

namespace wick {

HostNotificationCenter* HostNotificationCenter::defaultCenter() {
    static HostNotificationCenter s_center;
    return &s_center;
}

unsigned long HostNotificationCenter::addObserver(const void* observer, const std::string& name,
                                                  Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drawn under the lock, so two threads cannot get the same token. Registering the same
    // observer and name twice makes two entries, and both are called.
    unsigned long token = m_nextToken++;
    m_entries.push_back(Entry{token, observer, name, std::move(handler)});
    return token;
}

void HostNotificationCenter::removeObserver(const void* observer) {
    // Waits for a post running on another thread, so once this returns none of the observer's
    // handlers is still running there. The mutex is recursive, so a handler may remove
    // registrations from inside a post. Don't call this while holding a lock that a handler needs.
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatch);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [observer](const Entry& e) { return e.observer == observer; }),
                    m_entries.end());
}

void HostNotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatch);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [observer, &name](const Entry& e) {
                                       return e.observer == observer && e.name == name;
                                   }),
                    m_entries.end());
}

void HostNotificationCenter::removeObserverWithToken(unsigned long token) {
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatch);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [token](const Entry& e) { return e.token == token; }),
                    m_entries.end());
}

bool HostNotificationCenter::isRegistered(unsigned long token) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& e : m_entries) {
        if (e.token == token) {
            return true;
        }
    }
    return false;
}

void HostNotificationCenter::postNotification(const std::string& name, void* object) {
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatch);
    // Handlers may add or remove registrations, so dispatch from a snapshot
    // and skip any entry removed by an earlier handler of this post.
    std::vector<std::pair<unsigned long, Handler>> targets;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& e : m_entries) {
            if (e.name == name) {
                // The handler is copied, so one that removes its own entry does not destroy the
                // function being run.
                targets.emplace_back(e.token, e.handler);
            }
        }
    }
    for (auto& target : targets) {
        // If tokens 4 and 5 are targets and 4's handler removes 5, 5 is skipped here. m_mutex is
        // free again when the handler runs, so it can add, remove or post.
        if (isRegistered(target.first)) {
            target.second(name, object);
        }
    }
}

size_t HostNotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [&name](const Entry& e) { return e.name == name; }));
}

}  // namespace wick
