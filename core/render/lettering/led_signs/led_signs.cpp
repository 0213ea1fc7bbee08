#include "render/lettering/led_signs/led_signs.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/unicode.h"

namespace tandra::render {

namespace {

// The scalar values of one line; an ill-formed sequence is one U+FFFD.
std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        out.push_back(*c);
    }
    return out;
}

std::vector<std::vector<char32_t>> lines_of(std::string_view text) {
    std::vector<std::vector<char32_t>> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(scalars(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

std::string too_large(uint64_t width, uint64_t height, std::string_view unit) {
    return fmt::format("the LED sign would be {} x {} {}, more than {} a side", width, height, unit,
                       led_sign_max_side);
}

}  // namespace

LedSignAlign led_sign_align(uint8_t code) {
    return code == 1 ? LedSignAlign::centre : code == 2 ? LedSignAlign::right : LedSignAlign::left;
}

LedSignLettering led_sign_lettering(uint8_t code) {
    return code == 0   ? LedSignLettering::none
           : code == 1 ? LedSignLettering::small
                       : LedSignLettering::large;
}

std::expected<LedDotGrid, std::string> led_sign_layout(std::string_view text,
                                                       LedSignLettering lettering,
                                                       LedSignAlign align) {
    if (lettering == LedSignLettering::none) {
        return LedDotGrid{};
    }
    const LedLetteringMetrics m = led_lettering_metrics(lettering);
    const std::vector<std::vector<char32_t>> lines = lines_of(text);
    // At most text.size() characters of at most 8 dots: far inside 64 bits.
    const auto line_width = [&](const std::vector<char32_t>& line) -> uint64_t {
        return line.empty() ? 0 : uint64_t{line.size()} * m.char_advance - 1;
    };
    uint64_t width = 1;
    for (const auto& line : lines) {
        width = std::max(width, line_width(line));
    }
    const uint64_t height = uint64_t{lines.size()} * m.line_advance - 1;
    if (width > led_sign_max_side || height > led_sign_max_side) {
        return std::unexpected(too_large(width, height, "dots"));
    }
    LedDotGrid grid;
    grid.width = static_cast<uint32_t>(width);
    grid.height = static_cast<uint32_t>(height);
    grid.cells.assign(width * height, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const uint64_t top = i * m.line_advance;
        const uint64_t spare = width - line_width(lines[i]);
        uint64_t offset = align == LedSignAlign::right    ? spare
                          : align == LedSignAlign::centre ? spare / 2
                                                          : 0;
        for (char32_t c : lines[i]) {
            const LedGlyph glyph = led_glyph(lettering, c);
            for (size_t row = 0; row < glyph.rows.size(); ++row) {
                for (size_t column = 0; column < glyph.rows[row].size(); ++column) {
                    if (glyph.rows[row][column] == '#') {
                        grid.cells[(top + row) * width + offset + column] = 1;
                    }
                }
            }
            offset += m.char_advance;
        }
    }
    return grid;
}

std::expected<LedSignPicture, std::string> led_sign_bitmap(std::string_view text,
                                                           LedSignLettering lettering,
                                                           LedSignAlign align, uint32_t dot_size) {
    std::expected<LedDotGrid, std::string> grid = led_sign_layout(text, lettering, align);
    if (!grid) {
        return std::unexpected(std::move(grid.error()));
    }
    const uint64_t s = std::max<uint32_t>(dot_size, 1);
    const uint64_t width = grid->width * s;  // both below 2^32: the products fit
    const uint64_t height = grid->height * s;
    if (width > led_sign_max_side || height > led_sign_max_side) {
        return std::unexpected(too_large(width, height, "pixels"));
    }
    LedSignPicture picture;
    picture.width = static_cast<uint32_t>(width);
    picture.height = static_cast<uint32_t>(height);
    picture.pixels.assign(width * height * 4, 0);
    for (uint64_t r = 0; r < grid->height; ++r) {
        for (uint64_t c = 0; c < grid->width; ++c) {
            if (grid->cells[r * grid->width + c] == 0) {
                continue;
            }
            for (uint64_t y = r * s; y < (r + 1) * s; ++y) {
                std::fill_n(
                    picture.pixels.begin() + static_cast<ptrdiff_t>((y * width + c * s) * 4), s * 4,
                    uint8_t{255});
            }
        }
    }
    return picture;
}

}  // namespace tandra::render
