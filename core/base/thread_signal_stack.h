#pragma once
// An alternate signal stack for a thread of the core's own. While the process handles crash
// signals on an alternate stack (a SIGSEGV handler with SA_ONSTACK: the studio's crash handling),
// a thread that has none gets one for as long as the object lives, with a guard page below it, so
// that a stack overflow on the thread is reported too; the stack is given back when the object
// goes. A thread that has one keeps it. Naming a thread (`set_current_thread_name`, which every
// NamedThread does first) gives it one until the thread ends.

#include <cstddef>

namespace tandra {

class ThreadSignalStack {
  public:
    static constexpr size_t size_bytes = 64 * 1024;

    ThreadSignalStack();
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

    // Whether this object gave the thread its alternate stack.
    bool made() const { return mapping_ != nullptr; }

  private:
    void* mapping_ = nullptr;
    size_t mapped_bytes_ = 0;
};

}  // namespace tandra
