#pragma once
// What an error text shows of a server's response body: its first 200 characters (Unicode
// scalar values), with white space removed at both ends.
//
//   body_excerpt("  Stream key refused\n")  ->  "Stream key refused"

#include <string>
#include <string_view>

namespace tandra::whip {

inline constexpr size_t body_excerpt_chars = 200;

// `body` is UTF-8; an empty or all-white body gives an empty text.
std::string body_excerpt(std::string_view body);

}  // namespace tandra::whip
