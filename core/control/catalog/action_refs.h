#pragma once
// The reference readers of control/codec/references.h that actions use, declared again here:
// that header's collection listing record is named like the studio host's, so the two headers
// can't meet in one file. The declarations must stay the same as there.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "json/value.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"

namespace tandra::control {

std::expected<Uuid, std::string> resolve_scene_ref(const ModelState& state, std::string_view ref);
std::expected<Uuid, std::string> resolve_layer_ref(const ModelState& state,
                                                   const json::Value& layer,
                                                   std::optional<std::string_view> scene_ref);
std::expected<Uuid, std::string> resolve_framing_ref(const Item& layer, std::string_view ref);
std::expected<Uuid, std::string> resolve_scene_or_section_ref(const ModelState& state,
                                                              std::string_view ref);
std::vector<Uuid> scene_list_order(const ModelState& state);

}  // namespace tandra::control
