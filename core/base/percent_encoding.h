#pragma once
// The percent-encoding of a text put into a service address (a path segment or a query value),
// and the decoding of a form or query text.

#include <string>
#include <string_view>

namespace tandra {

// Every byte but ASCII letters, digits, "-", ".", "_" and "~" as "%XX" (upper-case hex).
std::string percent_encoded(std::string_view text);

// A form or query text decoded: "+" is a space, "%XX" its byte (a "%" without two hex digits stays
// as it is), and the bytes read as UTF-8 with each bad sequence as U+FFFD.
std::string form_decoded(std::string_view text);

}  // namespace tandra
