#pragma once
// A scene collection its owner keeps encrypted with SOPS: the member names stay, every value is
// an "ENC[AES256_GCM,...]" text, and a top-level "sops" member holds the keys' records. Nothing
// in it can be read without decrypting it first.

#include <string_view>

#include "json/value.h"

namespace tandra {

// Whether the text is one value SOPS encrypted: "ENC[AES256_GCM," up to a closing "]".
bool is_sops_encrypted_value(std::string_view text);

// Whether the collection is an object with a "sops" member and, under its other members, at
// least one encrypted value.
bool is_sops_encrypted_collection(const json::Value& root);

}  // namespace tandra
