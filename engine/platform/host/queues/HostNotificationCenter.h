#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace wick {

// A process-wide centre of named notifications, the host's stand-in for the
// platform's. Any thread may post; the handlers run on the posting thread,
// in the order they were added. Dispatch and removal exclude each other, so
// once removeObserver returns, none of that observer's handlers runs or will
// run again. A handler may post, add or remove on its own thread; it must
// not wait for another thread that is posting.
class HostNotificationCenter {
public:
    typedef std::function<void(const std::string& name, void* object)> Handler;

    static HostNotificationCenter* defaultCenter();

    // Registers a handler for one name on behalf of an owner (any address
    // that identifies it for removal). Returns a token, never 0.
    unsigned long addObserver(const void* observer, const std::string& name, Handler handler);
    // Removes every registration of the owner.
    void removeObserver(const void* observer);
    // Removes the owner's registrations for one name.
    void removeObserver(const void* observer, const std::string& name);
    void removeObserverWithToken(unsigned long token);

    // Calls every handler registered for the name with the object (may be null).
    void postNotification(const std::string& name, void* object = nullptr);

    size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        unsigned long token;
        const void* observer;
        std::string name;
        Handler handler;
    };
    bool isRegistered(unsigned long token) const;

    mutable std::mutex m_mutex;
    std::recursive_mutex m_dispatch;
    std::vector<Entry> m_entries;
    unsigned long m_nextToken = 1;
};

}  // namespace wick
