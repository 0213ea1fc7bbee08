#pragma once
// Threads that carry a name: the operating system's copy, cut to its 15-byte limit, shows in
// debuggers, `top -H` and crash dumps; the full name is kept for messages.

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

namespace tandra {

// The longest prefix of `name` that fits the 15 bytes the operating system keeps for a thread
// name without splitting a UTF-8 character; the name ends at a NUL byte, as the system reads it.
std::string os_thread_name(std::string_view name);

// Gives the calling thread the operating-system name `os_thread_name(name)`.
void set_current_thread_name(std::string_view name);

// A std::jthread that names itself before running its function. The function may take a
// std::stop_token as its first argument; destroying the thread requests a stop and joins.
class NamedThread {
  public:
    NamedThread() = default;

    template <typename F, typename... Args>
    requires std::is_invocable_v<std::decay_t<F>, std::stop_token, std::decay_t<Args>...> ||
        std::is_invocable_v<std::decay_t<F>, std::decay_t<Args>...>
    explicit NamedThread(std::string name, F&& f, Args&&... args)
        : name_(std::move(name)),
          thread_(
              [os_name = os_thread_name(name_)](std::stop_token stop, std::decay_t<F> body,
                                                std::decay_t<Args>... body_args) {
                  set_current_thread_name(os_name);
                  if constexpr (std::is_invocable_v<std::decay_t<F>, std::stop_token,
                                                    std::decay_t<Args>...>) {
                      std::invoke(std::move(body), std::move(stop), std::move(body_args)...);
                  } else {
                      std::invoke(std::move(body), std::move(body_args)...);
                  }
              },
              std::forward<F>(f), std::forward<Args>(args)...) {}

    NamedThread(NamedThread&&) noexcept = default;
    // Stops and joins the running thread first, like std::jthread.
    NamedThread& operator=(NamedThread&&) noexcept = default;

    // The full name, as given.
    const std::string& name() const { return name_; }

    bool joinable() const { return thread_.joinable(); }
    void join() { thread_.join(); }
    // Lets the thread run on by itself: for an owner that lets go on that very thread, which
    // can't join itself.
    void detach() { thread_.detach(); }
    bool request_stop() { return thread_.request_stop(); }
    std::stop_token get_stop_token() const { return thread_.get_stop_token(); }
    std::thread::id get_id() const { return thread_.get_id(); }

  private:
    std::string name_;  // declared before thread_: the thread's start reads it
    std::jthread thread_;
};

}  // namespace tandra
