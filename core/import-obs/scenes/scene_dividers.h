#pragma once
// OBS has no dividers in its scene list, so users make them of empty scenes named like
// "---- Cams ----". Such a scene becomes a divider of ours, labelled with the words between the
// decoration.

#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// The words between at least two decoration characters at each end (brackets, = - _ — – ~ * #
// | . : + and white space), trimmed; empty when there are none; none when the name is not
// decorated so.
std::optional<std::string> divider_label(std::string_view scene_name);

}  // namespace tandra
