#include "ffi/load_repairs.h"

#include <utility>

#include "model/model.h"

namespace tandra {

std::optional<LoadRepair> capture_size_repair(const ModelState& state) {
    LoadRepair repair{Transaction{"Capture sizes repaired", origins::System{}, {}, std::nullopt},
                      {}};
    for (const auto& [id, source] : state.sources) {
        for (CaptureSizeRepair& r : camera_setting_repairs(*source)) {
            repair.lines.push_back("capture: \"" + std::string(r.name.text()) + "\" " + r.key +
                                   " " + r.old + " was a misread OBS V4L2 value; now " +
                                   r.new_text);
            repair.transaction.commands.push_back(commands::SetProperty{
                r.id, std::move(r.key), Value(PropertyText{std::move(r.new_text)})});
        }
    }
    if (repair.transaction.commands.empty()) {
        return std::nullopt;
    }
    return repair;
}

}  // namespace tandra
