#include "ffi/model_scans/model_sets.h"

#include "base/unicode.h"
#include "model/records/property_bag.h"
#include "model/sources/node_settings.h"

namespace tandra {
namespace {

bool text_is(const PropertyBag& props, std::string_view key, std::string_view wanted) {
    const Value* v = find_property(props, key);
    if (v == nullptr) {
        return false;
    }
    if (const auto* text = std::get_if<PropertyText>(v)) {
        return text->text == wanted;
    }
    if (const auto* option = std::get_if<PropertyEnum>(v)) {
        return option->text == wanted;
    }
    return false;
}

}  // namespace

std::set<Uuid> ndi_sending_node_ids(const ModelState& state) {
    std::set<Uuid> ids;
    for (const auto& [id, source] : state.sources) {
        switch (ndi_send_enabled(source->type_id, source->props)) {
            case NdiSendMode::video_and_audio:
            case NdiSendMode::video_only:
                ids.insert(id);
                break;
            case NdiSendMode::audio_only:
                if (source->type_id != "tandra.camera") {
                    ids.insert(id);
                }
                break;
            case NdiSendMode::off:
                break;
        }
    }
    return ids;
}

void lowercase_source_names(const ModelState& state, std::set<std::string>& taken) {
    for (const auto& [id, source] : state.sources) {
        taken.insert(to_lower(source->name.text()));
    }
}

bool is_application_audio_source(const Source& source) {
    return find_property(source.props, "application") != nullptr ||
           text_is(source.props, "application_mode", "only") ||
           text_is(source.props, "application_mode", "except") ||
           text_is(source.props, "obs_id", "wasapi_process_output_capture");
}

std::set<std::string> app_volume_ignored_source_ids(const ModelState& state) {
    std::set<std::string> ids;
    for (const auto& [id, source] : state.sources) {
        if (!is_application_audio_source(*source)) {
            continue;
        }
        const Value* ignore = find_property(source->props, "ignore_app_volume");
        const bool* on = ignore == nullptr ? nullptr : std::get_if<bool>(ignore);
        if (on != nullptr && *on) {
            ids.insert(uuid_text(id));
        }
    }
    return ids;
}

}  // namespace tandra
