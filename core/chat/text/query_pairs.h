#pragma once
// The query of the request with which a platform sends the browser back to the studio's local
// sign-in listener, read into decoded name and value pairs.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra::chat {

using QueryPair = std::pair<std::string, std::string>;

// "+" is a space, "%" and two hexadecimal digits that byte, any other "%" itself; then invalid
// UTF-8 is replaced by U+FFFD.
std::string decode_query_text(std::string_view text);
// Pairs in the order of the text (without its "?"); empty pieces are dropped, a piece without
// "=" is a name with an empty value.
std::vector<QueryPair> query_pairs(std::string_view query);
// An empty text counts as none.
std::optional<std::string> nonempty_or_absent(std::optional<std::string> text);

}  // namespace tandra::chat
