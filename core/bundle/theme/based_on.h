#pragma once
// What a theme export says its theme was derived from, in the one form the gallery's index reads.

#include <expected>
#include <optional>
#include <string_view>

#include "answers/replies/pairing.h"
#include "bundle/package/package_error.h"

namespace tandra::bundle {

// The id trimmed and checked (1 to 64 of 'a'-'z', '0'-'9' and '-'), the name and author with
// their white space made single spaces and at most 80 characters each, an empty author absent.
std::expected<BasedOn, PackageError> make_based_on(std::string_view id, std::string_view name,
                                                   std::optional<std::string_view> author);

}  // namespace tandra::bundle
