#include "import-obs/disk/capture_probes.h"

#include <optional>

namespace tandra {
namespace {

bool probed_size(const CaptureSize& size) {
    return size.width >= 1 && size.width <= largest_probed_side && size.height >= 1 &&
           size.height <= largest_probed_side;
}

// Calls `visit(name, id, settings)` for each element of the root's "sources" array, in order,
// that has a "name" and an "id" text; missing settings are null.
template <typename Visit>
void for_each_source(std::string_view text, Visit visit) {
    std::expected<json::Value, json::ReadError> root = json::parse_json_value(text);
    if (!root || !root->is_object()) {
        return;
    }
    const json::Value* sources = root->find("sources");
    if (sources == nullptr || !sources->is_array()) {
        return;
    }
    static const json::Value no_settings;
    for (const json::Value& entry : *sources->if_array()) {
        if (!entry.is_object()) {
            continue;
        }
        const json::Value* name = entry.find("name");
        const json::Value* id = entry.find("id");
        if (name == nullptr || !name->is_string() || id == nullptr || !id->is_string()) {
            continue;
        }
        const json::Value* settings = entry.find("settings");
        visit(*name->if_string(), *id->if_string(), settings != nullptr ? *settings : no_settings);
    }
}

}  // namespace

CaptureSizes capture_sizes_by_name(std::string_view text) {
    CaptureSizes sizes;
    for_each_source(text, [&](const std::string& name, const std::string& id,
                              const json::Value& settings) {
        std::optional<CaptureSize> size = capture_layout_size(id, settings);
        if (size && probed_size(*size)) {
            sizes.insert_or_assign(name, *size);
        }
    });
    return sizes;
}

CaptureModes capture_modes_by_name(std::string_view text) {
    CaptureModes modes;
    for_each_source(text, [&](const std::string& name, const std::string& id,
                              const json::Value& settings) {
        std::optional<CaptureModeTexts> mode = capture_mode_texts(id, settings);
        if (!mode || mode->resolution == "auto") {
            return;
        }
        std::optional<CaptureSize> size = parse_size_text(mode->resolution);
        if (size && probed_size(*size)) {
            modes.insert_or_assign(name, std::move(*mode));
        }
    });
    return modes;
}

}  // namespace tandra
