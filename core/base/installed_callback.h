#pragma once
// The one callback a part that is made without a core calls into, installed by the open core: a
// core opened later takes over, and the token of an install removes the callback only while it is
// still the installed one (a core closed after another opened leaves the new one alone). Calls
// run under the lock, so a removal waits for a call running now and nothing the callback holds
// is used once `remove` returns.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tandra {

template <typename Signature>
class InstalledCallback;

template <typename R, typename... Args>
class InstalledCallback<R(Args...)> {
  public:
    using Callback = std::function<R(Args...)>;

    // Makes `callback` the installed one; the token that removes it (never 0).
    uint64_t install(Callback callback) {
        std::lock_guard hold(lock_);
        callback_ = std::move(callback);
        token_ = ++last_token_;
        return token_;
    }

    void remove(uint64_t token) {
        std::lock_guard hold(lock_);
        if (token != 0 && token == token_) {
            callback_ = nullptr;
            token_ = 0;
        }
    }

    // Calls the installed callback, when there is one; what it answers, none without one.
    auto call(Args... args) {
        std::lock_guard hold(lock_);
        if constexpr (std::is_void_v<R>) {
            if (callback_) {
                callback_(std::forward<Args>(args)...);
            }
        } else {
            return callback_ ? std::optional<R>(callback_(std::forward<Args>(args)...))
                             : std::nullopt;
        }
    }

  private:
    std::mutex lock_;
    Callback callback_;
    uint64_t token_ = 0;
    uint64_t last_token_ = 0;
};

}  // namespace tandra
