// Reads arbitrary bytes as an OBS scene collection. The conversion fails only for text that is
// not JSON; whatever converts keeps no secret-looking member in any settings copy it carries,
// and its report is whole lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import-obs/collection_import.h"
#include "import-obs/secret_scrub.h"
#include "json/text_reader.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool holds_secret(const tandra::json::Value& value) {
    if (const auto* items = value.if_array()) {
        for (const auto& item : *items) {
            if (holds_secret(item)) {
                return true;
            }
        }
    }
    if (const auto* members = value.if_object()) {
        for (const auto& [name, member] : *members) {
            if (tandra::secret_looking_name(name) || holds_secret(member)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ImportOptions options;
    options.locate_file = [](std::string_view path) -> std::optional<std::string> {
        return path.size() % 2 == 0 ? std::optional<std::string>(path) : std::nullopt;
    };
    auto imported = import_obs_collection(text, options);
    require(imported.has_value() == json::parse_json_value(text).has_value());
    if (!imported) {
        require(imported.error().starts_with("not an OBS scene collection: "));
        return 0;
    }
    require(!imported->collection.scenes.empty());
    for (const auto& [id, source] : imported->collection.sources) {
        const auto carried = source->props.values.find("obs_settings");
        if (carried != source->props.values.end()) {
            require(!holds_secret(std::get<PropertyOpaque>(carried->second).value));
        }
    }
    const std::string report = write_import_report(imported->report);
    require(report.starts_with("Imported \"") && report.ends_with("\n"));
    return 0;
}
