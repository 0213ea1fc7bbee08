#pragma once
// Turning the text of a Meld Studio session export into a new collection of ours. The import
// builds a private model state, applies every edit to it as an import transaction of its own,
// and hands back the finished state with the report of what became of each part. It never
// touches an open collection and publishes nothing.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "import-meld/meld_report.h"
#include "model/state/model_state.h"

namespace tandra::meld {

struct MeldImportOptions {
    std::string name = "Meld session";  // as the report shows it
    uint32_t fps = 60;                   // of the new main canvas
    // The path when a file is there, else none.
    std::function<std::optional<std::string>(std::string_view)> file_check;
};

struct ImportedMeldSession {
    ModelState collection;
    MeldImportReport report;
};

// Fails only for text that is no session export: "not a Meld session export: " and why.
std::expected<ImportedMeldSession, std::string> import_meld_session(
    std::string_view text, const MeldImportOptions& options);

}  // namespace tandra::meld
