#include "model/collection/capture_settings_collection.h"

#include <iterator>

#include "model/state/model_queries.h"

namespace tandra {

std::vector<CropPx> source_crops(const ModelState& state, const Uuid& source_id) {
    std::vector<CropPx> crops;
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                const auto* shown = std::get_if<item_contents::Source>(&item.content);
                if (shown == nullptr || (shown->source != source_id &&
                                         resolve_link_target(state, shown->source) != source_id)) {
                    continue;
                }
                crops.push_back(item.crop);
                for (const Framing& framing : item.framings) {
                    crops.push_back(framing.crop);
                }
            }
        }
    }
    return crops;
}

std::vector<CaptureSizeRepair> capture_size_repairs(const ModelState& state) {
    std::vector<CaptureSizeRepair> repairs;
    for (const auto& [id, source] : state.sources) {
        std::vector<CaptureSizeRepair> own = camera_setting_repairs(*source);
        repairs.insert(repairs.end(), std::make_move_iterator(own.begin()),
                       std::make_move_iterator(own.end()));
    }
    return repairs;
}

}  // namespace tandra
