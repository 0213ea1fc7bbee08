#pragma once
// Turning the text of an OBS Studio scene collection into a new collection of ours. The
// conversion builds a private model state of its own, applies every edit to it as an import
// transaction, and hands back the finished state with the report of what became of each part.
// It never touches an open collection and publishes nothing.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "import-obs/import_report.h"
#include "model/state/model_state.h"

namespace tandra {

struct ImportOptions {
    // Where a file the collection names is on this computer, or none.
    std::function<std::optional<std::string>(std::string_view)> locate_file;
    uint32_t frame_rate = 60;  // of the new main canvas
    // The collection's name when its own is empty or encrypted: the file's, without its suffix.
    std::string file_name;
};

struct ImportedCollection {
    ModelState collection;
    ImportReport report;
};

// Fails for text that is not JSON ("not an OBS scene collection: " and the reader's error) and
// for a collection encrypted with SOPS, which says so.
std::expected<ImportedCollection, std::string> import_obs_collection(std::string_view text,
                                                                     const ImportOptions& options);

}  // namespace tandra
