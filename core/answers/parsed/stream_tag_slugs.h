#pragma once
// The tags of an incoming stream-information object as slugs, the form platforms match them in.

#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra {

// The text trimmed of white space and lower-cased, each ASCII letter and digit kept and every run
// of other characters one hyphen, at most 32 characters, without hyphens at either end:
// " Just  Chatting! " gives "just-chatting".
std::string slugify(std::string_view text);

// The slugs of the strings in the object's "tags" array, in order, duplicates kept; elements that
// are not strings and empty slugs are left out, and anything but an array gives none.
std::vector<std::string> tag_slugs(const json::Value& object);

}  // namespace tandra
