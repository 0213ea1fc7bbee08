#pragma once
// The readers every package operation reads its request with, and the base64 text of pictures in
// an answer.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"

namespace tandra::bundle {

// A non-empty text, else "no <member> given".
std::expected<std::string, std::string> required_text(const json::Value& request,
                                                      std::string_view member);
// A non-empty text; anything else counts as absent.
std::optional<std::string> optional_text(const json::Value& request, std::string_view member);
// The text elements of an array, in order; anything else gives none.
std::vector<std::string> text_list(const json::Value& request, std::string_view member);
// A text that reads as a UUID; anything else counts as absent.
std::optional<Uuid> request_uuid(const json::Value& request, std::string_view member);
// The members of an object; anything else gives none.
std::map<std::string, json::Value> json_object_to_map(const json::Value& request,
                                                      std::string_view member);

// RFC 4648 base64, standard alphabet, padded, no line breaks.
std::string base64_encode(std::string_view bytes);

}  // namespace tandra::bundle
