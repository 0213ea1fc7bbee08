#pragma once
// Reading a chat overlay source's settings from its property bag. Nothing here fails: a key of
// the wrong kind counts as missing, numbers are held at their bounds, unknown words take the
// key's default.

#include <optional>
#include <string>
#include <string_view>

#include "model/records/values/property_bag.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

// `base_length` is L, the length relative sizes are fractions of (the canvas height in pixels
// for an ordinary canvas).
ChatOverlaySettings read_chat_overlay_settings(const PropertyBag& bag, double base_length);

// The address an alert picture setting stands for: "none" as it is, a web or file address as it
// is, any other text a local path with "file://" put in front unchanged (no escaping). A local
// picture (a path or a file address) counts only when it names an image type; otherwise, and for
// an empty text, there is no picture.
std::optional<std::string> alert_picture_address(std::string_view trimmed);

}  // namespace tandra::chat_overlay
