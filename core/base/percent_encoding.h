#pragma once
// The percent-encoding of a text put into a service address: a path segment or a query value.

#include <string>
#include <string_view>

namespace tandra {

// Every byte but ASCII letters, digits, "-", ".", "_" and "~" as "%XX" (upper-case hex).
std::string percent_encoded(std::string_view text);

}  // namespace tandra
