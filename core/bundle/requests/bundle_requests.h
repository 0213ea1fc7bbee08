#pragma once
// Every package operation of the front end behind one request: {"op": name, ...} in, one answer
// object out ("ok": true with the operation's members), or the text of what went wrong.

#include <expected>
#include <filesystem>
#include <string>

#include "json/value.h"

namespace tandra {
class ModelHandle;
}

namespace tandra::bundle {

// What a request may use of an open core: its model and the folder of its collection (empty for
// a collection without one).
struct BundleCore {
    ModelHandle* model = nullptr;
    std::filesystem::path folder;
};

// core: null when no collection is open. The error text is answered as {"error": text}.
std::expected<json::Value, std::string> run_bundle_request(BundleCore* core,
                                                           const json::Value& request);

// The request's "config_root" when it is a non-empty text, else the program's data folder.
std::filesystem::path request_config_root(const json::Value& request);

// The whole answer text of a request text, as the C entry returns it: compact JSON, failures as
// {"error": text}.
std::string bundle_request_text(BundleCore* core, std::string_view request);

// The answer to the bytes of a theme package read without installing it: its id, name, theme
// text, notes and icon in base64, or {"error": text}.
std::string theme_bundle_text(std::string bytes);

}  // namespace tandra::bundle
