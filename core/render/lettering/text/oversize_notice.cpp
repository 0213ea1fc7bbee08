#include "render/lettering/text/oversize_notice.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tandra::render {

std::optional<std::string> text_layer_oversize_line(std::set<Uuid>& warned,
                                                    const Uuid& source, std::string_view name,
                                                    TextSize wanted, TextSize drawn,
                                                    uint32_t side_limit) {
    if (!warned.insert(source).second) {
        return std::nullopt;
    }
    const double across = drawn.width * 100.0 / std::max(wanted.width, 1u);
    const double down = drawn.height * 100.0 / std::max(wanted.height, 1u);
    const double detail = std::isnan(across) ? down : std::min(across, down);
    return fmt::format(
        "graphics: the text layer \"{}\" is {} x {} pixels, bigger than this graphics card's "
        "largest picture ({} x {}); it's drawn at {}% detail in the same place and size, a "
        "little softer (a smaller font size or shorter lines keep it sharp)\n",
        name, wanted.width, wanted.height, side_limit, side_limit, std::lround(detail));
}

}  // namespace tandra::render
