#pragma once
// The error value every fallible core operation returns, and TRY to pass it on.

#include <expected>
#include <string>
#include <utility>

namespace tandra {

// An error carries the exact text a user or caller is shown.
struct Error {
    std::string message;

    friend bool operator==(const Error&, const Error&) = default;
};

template <typename T, typename E = Error>
using Result = std::expected<T, E>;

inline std::unexpected<Error> fail(std::string message) {
    return std::unexpected(Error{std::move(message)});
}

}  // namespace tandra

// Evaluates an expression that yields a std::expected; on error returns that error from the
// enclosing function, otherwise the statement expression yields the value (moved out).
#define TRY(...)                                                              \
    ({                                                                        \
        auto&& tandra_try_result_ = (__VA_ARGS__);                           \
        if (!tandra_try_result_) [[unlikely]]                                 \
            return std::unexpected(std::move(tandra_try_result_).error());    \
        std::move(tandra_try_result_).value();                                \
    })
