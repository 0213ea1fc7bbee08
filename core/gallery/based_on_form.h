#pragma once
// The normal form of what a theme says it is based on, as theme packages and the gallery's theme
// facts must store it.

#include <expected>
#include <string>

#include "answers/replies/pairing.h"

namespace tandra {

// The id trimmed of white space; the name and the author with every run of white space made one
// space and none at the ends, an author left empty dropped. Refused, with a message: an id that
// is not 1 to 64 of 'a'-'z', '0'-'9' and '-', a name or author of more than 80 characters.
std::expected<BasedOn, std::string> normalise_based_on(const BasedOn& based_on);

}  // namespace tandra
