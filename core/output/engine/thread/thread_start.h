#pragma once
// Starting the encode's named threads, with a way to see from outside that one has ended, and a
// handle that a stop may leave behind without joining.

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <thread>
#include <variant>

#include "base/channel.h"

namespace tandra::output {

// Starts `body` on a new thread called `name`, or gives the system's reason it could not.
using ThreadStarter = std::function<std::expected<std::thread, std::string>(
    const std::string& name, std::move_only_function<void()> body)>;

// The system's threads. An exception that leaves the body ends the process with the thread's name
// and the exception's text (a broken lock's name among them).
std::expected<std::thread, std::string> start_named_thread(const std::string& name,
                                                           std::move_only_function<void()> body);

class ThreadHandle {
  public:
    ThreadHandle() = default;
    ThreadHandle(std::thread thread, Receiver<std::monostate> ended);
    ThreadHandle(ThreadHandle&&) noexcept = default;
    ThreadHandle& operator=(ThreadHandle&& other) noexcept;
    // A handle let go of while its thread runs leaves the thread behind.
    ~ThreadHandle();

    bool joinable() const { return thread_.joinable(); }
    // Waits at most `wait` for the thread to end its body; true once it has.
    bool wait_ended(std::chrono::milliseconds wait);
    void join();
    // Lets the thread run on unjoined; it ends, if ever, on its own.
    void leave();

  private:
    std::thread thread_;
    Receiver<std::monostate> ended_;  // disconnected once the body and its captures are gone
};

// Starts `body` through `starter`; the handle tells when it has ended.
std::expected<ThreadHandle, std::string> start_watched_thread(const ThreadStarter& starter,
                                                              const std::string& name,
                                                              std::move_only_function<void()> body);

}  // namespace tandra::output
