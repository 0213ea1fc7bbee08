#include "control/catalog/action_groups.h"
#include "control/catalog/executor.h"

namespace tandra::control {

// The catalog methods whose actions are built, by method name; the executor answers every other
// catalog method "no action".
ActionBody action_of_method(std::string_view method) {
    for (ActionBody (*group)(std::string_view) : {&scene_action, &transition_action, &layer_action, &audio_action,
                                                 &source_action, &broadcast_action,
                                                 &output_action, &capture_action,
                                                 &source_management_action, &effect_action,
                                                 &viewer_mix_action, &chat_action, &show_action,
                                                 &system_action}) {
        if (ActionBody body = group(method)) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
