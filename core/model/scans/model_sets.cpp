#include "model/scans/model_sets.h"

#include "base/unicode.h"
#include "model/sources/node_settings.h"

namespace tandra {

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

}  // namespace tandra
