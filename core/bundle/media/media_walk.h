#pragma once
// Every file a scene collection document names, found in one fixed order and handed to a visitor
// with where it stands in words the user reads. The visitor may replace the text in the document
// (a path by a package entry name on export, an entry name by a path on import). The document is
// walked as a JSON value, so a document of unexpected shape is walked as far as it has the members.

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "bundle/package/package_error.h"
#include "json/value.h"

namespace tandra::bundle {

struct MediaPlace {
    std::string label;                 // "Camera (Blur effect)", "Transition \"Quick\" (matte)"
    std::optional<std::string> owner;  // the source's "owner", for a source's own settings
    bool in_list = false;              // an element of a "files" list, which may name a folder

    friend bool operator==(const MediaPlace&, const MediaPlace&) = default;
};

// Called once per non-empty file text; `text` may be replaced. An error ends the walk.
using MediaVisitor = std::function<std::expected<void, PackageError>(const MediaPlace&, std::string& text)>;

// Nothing when every reference was visited, else the first error a visit gave; replacements made
// before it stay in the document.
std::expected<void, PackageError> walk_collection_media(json::Value& document,
                                                        const MediaVisitor& visit);

}  // namespace tandra::bundle
