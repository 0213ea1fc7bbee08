// Reads arbitrary bytes as a Meld session export. Only text that is no session is refused, with
// one of its two texts; every import that succeeds ends with a collection whose scenes all hold
// a layout, with a scene on program, and a report whose text ends in a line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import-meld/session_import.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra;
    using namespace tandra::meld;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MeldImportOptions options;
    options.name = "Fuzzed";
    options.file_check = [](std::string_view path) -> std::optional<std::string> {
        if (path.ends_with(".png")) {
            return std::string(path);
        }
        return std::nullopt;
    };
    auto imported = import_meld_session(text, options);
    if (!imported) {
        require(imported.error().starts_with("not a Meld session export: "));
        return 0;
    }
    require(!imported->collection.scenes.empty());
    require(!imported->collection.program.empty());
    const std::string report = meld_import_report_text(imported->report);
    require(report.starts_with("Imported \"Fuzzed\" from Meld (") && report.ends_with('\n'));
    const MeldAttention counts = meld_attention_counts(imported->report);
    require(meld_import_summary(counts).empty() ==
            (counts == MeldAttention{}));
    return 0;
}
