#pragma once
// Finding the ids a record mentions in its JSON text, wherever they stand (in nested records,
// even inside a text member), so that deleting or replacing what they name can find every use.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/uuid.h"

namespace tandra {

// Every 36-character hyphenated UUID (either case, dashes after the 8th, 12th, 16th and 20th
// digit) that is not preceded by a hexadecimal digit, in id order, each once.
std::set<Uuid> uuids_in_text(std::string_view text);

// Adds to `texts` the 36 bytes of every such id text exactly as they stand, so an upper-case
// spelling never equals the lower-case form ids are written in; `excluded` is left out.
void collect_id_texts(std::set<std::string, std::less<>>& texts, std::string_view text,
                      std::optional<std::string_view> excluded);

}  // namespace tandra
