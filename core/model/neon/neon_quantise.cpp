#include "model/neon/neon_quantise.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tandra {

std::vector<ColorTriple> quantise_neon_colours(std::span<const ColorTriple> colours) {
    std::vector<ColorTriple> quantised;
    quantised.reserve(colours.size());
    for (const ColorTriple& colour : colours) {
        // The round trip through the text is the definition: the stored colour is the one the
        // collection file's text gives back.
        const std::optional<ColorTriple> read_back = parse_hex_color(color_to_hex(colour));
        if (!read_back) {
            std::fprintf(stderr, "fatal: hex round trips\n");
            std::abort();
        }
        quantised.push_back(*read_back);
    }
    return quantised;
}

}  // namespace tandra
