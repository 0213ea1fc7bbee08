#pragma once
// The action bodies of each group of catalog methods, by method name: none for a method the
// group doesn't hold.

#include <string_view>

#include "control/catalog/executor.h"

namespace tandra::control {

ActionBody layer_action(std::string_view method);
ActionBody scene_action(std::string_view method);
ActionBody transition_action(std::string_view method);
ActionBody audio_action(std::string_view method);
ActionBody source_action(std::string_view method);
ActionBody broadcast_action(std::string_view method);
ActionBody output_action(std::string_view method);
ActionBody capture_action(std::string_view method);
ActionBody source_management_action(std::string_view method);
ActionBody effect_action(std::string_view method);
ActionBody viewer_mix_action(std::string_view method);
ActionBody chat_action(std::string_view method);
ActionBody show_action(std::string_view method);
ActionBody system_action(std::string_view method);

}  // namespace tandra::control
