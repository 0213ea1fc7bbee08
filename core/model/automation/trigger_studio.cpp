#include "model/automation/trigger_studio.h"

namespace tandra {

bool is_live_input_type(std::string_view type_id) {
    return type_id == "tandra.ndi" || type_id == "tandra.camera" ||
           type_id == "tandra.game_capture" || type_id == "tandra.spout";
}

}  // namespace tandra
