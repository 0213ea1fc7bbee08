#pragma once
// The frame of one entry point of the C interface: nothing may unwind into a C caller, and a
// failure inside the core leaves it in a state the caller could not recover, so an escaping
// exception ends the process with the entry point's name.

#include <exception>
#include <string>
#include <string_view>

#include "base/fatal.h"

namespace tandra {

inline constexpr std::string_view null_core_text = "null core";

template <typename F>
auto guarded_entry(std::string_view entry, F&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        fatal(std::string(entry) + ": " + e.what());
    } catch (...) {
        fatal(std::string(entry) + ": an unknown failure");
    }
}

}  // namespace tandra
