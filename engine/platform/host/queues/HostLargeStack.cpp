#include "engine/platform/host/queues/HostLargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define WICK_FIBER_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WICK_FIBER_ANNOTATIONS 1
#endif
#endif

#ifdef WICK_FIBER_ANNOTATIONS
#include <sanitizer/common_interface_defs.h>
#endif

namespace wick {

namespace {

struct Switch {
    const std::function<void()>* call = nullptr;
    // Set on the own stack just before it returns to `back`.
    volatile bool done = false;
    ucontext_t back;
    ucontext_t own;
    // The caller's stack, for the address sanitizer's view of the switch back.
    const void* callerBottom = nullptr;
    size_t callerSize = 0;
};

// makecontext passes only ints; the one switch in flight on this thread is
// found here instead.
thread_local Switch* t_switch = nullptr;

void enter() {
    Switch* current = t_switch;
#ifdef WICK_FIBER_ANNOTATIONS
    __sanitizer_finish_switch_fiber(nullptr, &current->callerBottom, &current->callerSize);
#endif
    (*current->call)();
#ifdef WICK_FIBER_ANNOTATIONS
    // This stack is done: nothing of it is kept.
    __sanitizer_start_switch_fiber(nullptr, current->callerBottom, current->callerSize);
#endif
    current->done = true;
    // Returning resumes `back` (uc_link), just after its getcontext.
}

}  // namespace

bool HostLargeStack::run(const std::function<void()>& call, size_t asked) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Never changed once set: getcontext below returns twice, and a value
    // changed between the two returns may be lost in a register.
    const size_t bytes = (asked + page - 1) / page * page;
    // The lowest page stays unmapped for access: a recursion past the stack
    // faults there instead of writing over whatever lies below.
    void* mapping = ::mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
    if (mapping == MAP_FAILED) {
        return false;
    }
    ::mprotect(mapping, page, PROT_NONE);
    char* stack = static_cast<char*>(mapping) + page;

    Switch state;
    state.call = &call;
    if (::getcontext(&state.own) != 0) {
        ::munmap(mapping, bytes + page);
        return false;
    }
    state.own.uc_stack.ss_sp = stack;
    state.own.uc_stack.ss_size = bytes;
    state.own.uc_link = &state.back;
    ::makecontext(&state.own, enter, 0);

    Switch* outer = t_switch;
    t_switch = &state;
#ifdef WICK_FIBER_ANNOTATIONS
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(&fakeStack, stack, bytes);
#endif
    // getcontext and setcontext rather than swapcontext, which the address
    // sanitizer warns about on every program's first use.
    bool switched = ::getcontext(&state.back) == 0;
    if (switched && !state.done) {
        switched = ::setcontext(&state.own) == 0;
    }
#ifdef WICK_FIBER_ANNOTATIONS
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
    t_switch = outer;
    ::munmap(mapping, bytes + page);
    return switched;
}

}  // namespace wick
