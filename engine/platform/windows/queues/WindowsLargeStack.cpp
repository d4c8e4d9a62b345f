// A large stack on Windows (the same promises as on Linux, see
// HostLargeStack.h) through a fiber: the call runs on the calling thread, on
// a stack Windows reserves at the size asked for and commits page by page as
// the call reaches it, with its own guard page below. The thread becomes a
// fiber for the call only when it was not one already, and is made a thread
// again after it.
#include "engine/platform/host/queues/HostLargeStack.h"

#include <windows.h>

namespace wick {

namespace {

struct Switch {
    const std::function<void()>* call = nullptr;
    void* back = nullptr;
};

void CALLBACK enter(void* parameter) {
    Switch* current = static_cast<Switch*>(parameter);
    (*current->call)();
    // A fiber's function must not return (the thread would end): it goes
    // back to its caller, which deletes it.
    SwitchToFiber(current->back);
}

}  // namespace

bool HostLargeStack::run(const std::function<void()>& call, size_t bytes) {
    const bool wasFiber = IsThreadAFiber() != FALSE;
    Switch current;
    current.call = &call;
    current.back = wasFiber ? GetCurrentFiber() : ConvertThreadToFiber(nullptr);
    if (!current.back) {
        return false;
    }
    void* own = CreateFiberEx(0, bytes, 0, enter, &current);
    if (own) {
        SwitchToFiber(own);
        DeleteFiber(own);
    }
    if (!wasFiber) {
        ConvertFiberToThread();
    }
    return own != nullptr;
}

}  // namespace wick
