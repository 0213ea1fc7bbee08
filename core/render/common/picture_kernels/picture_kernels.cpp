#include "render/common/picture_kernels/picture_kernels.h"

#include <algorithm>

namespace tandra::render {
namespace {

size_t pixels_read(std::span<const uint8_t> pixels, size_t stride, size_t limit) {
    // A stride below 4 would read alpha past the pixel: such a picture has no whole pixel.
    return stride < 4 ? 0 : std::min(pixels.size() / stride, limit);
}

template <typename T, typename F>
std::vector<T> per_pixel(std::span<const uint8_t> pixels, size_t stride, size_t limit, F f) {
    const size_t count = pixels_read(pixels, stride, limit);
    std::vector<T> out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i] = f(pixels[i * stride + 3]);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> alpha_on_mask(std::span<const uint8_t> pixels, size_t stride, size_t limit) {
    return per_pixel<uint8_t>(pixels, stride, limit, [](uint8_t a) { return a >= 128 ? 1 : 0; });
}

std::vector<double> distance_seed(std::span<const uint8_t> pixels, size_t stride, size_t limit) {
    return per_pixel<double>(pixels, stride, limit,
                             [](uint8_t a) { return a >= 128 ? 0.0 : distance_far; });
}

std::vector<uint32_t> capped_column(std::span<const uint32_t> table, size_t row_length,
                                    size_t column, size_t first_row, size_t end_row, uint32_t cap) {
    std::vector<uint32_t> out;
    if ((column >= row_length && row_length != 0) || column >= table.size()) {
        return out;  // a column outside the row would read the next row's values
    }
    for (size_t r = first_row; r < end_row; ++r) {
        // r x row_length + column without wrapping.
        if (row_length != 0 && r > (table.size() - column) / row_length) {
            break;
        }
        const size_t at = r * row_length + column;
        if (at >= table.size()) {
            break;
        }
        out.push_back(std::min(cap, table[at]));
    }
    return out;
}

std::vector<uint32_t> gap_widths(std::span<const uint8_t> lit, std::span<const uint32_t> horizontal,
                                 std::span<const uint32_t> vertical, size_t start) {
    std::vector<uint32_t> out;
    const size_t end = std::min({lit.size(), horizontal.size(), vertical.size()});
    for (size_t i = start; i < end; ++i) {
        if (lit[i] != 0) {
            continue;
        }
        const uint32_t gap = std::min(horizontal[i], vertical[i]);
        if (gap != no_bounded_run) {
            out.push_back(gap);
        }
    }
    return out;
}

std::vector<uint8_t> any_marked_chunk(std::span<const uint8_t> bytes, size_t chunk) {
    std::vector<uint8_t> out;
    if (chunk == 0) {
        return out;
    }
    for (size_t at = 0; at + chunk <= bytes.size(); at += chunk) {
        const auto piece = bytes.subspan(at, chunk);
        out.push_back(std::ranges::find(piece, uint8_t{1}) != piece.end() ? 1 : 0);
    }
    return out;
}

uint32_t second_peak_outside(const ColourHistogram& histogram, size_t peak_bin, uint32_t start,
                             size_t first_bin, size_t end_bin) {
    const long peak_row = static_cast<long>(peak_bin / 32),
               peak_column = static_cast<long>(peak_bin % 32);
    uint32_t best = start;
    for (size_t i = first_bin; i < std::min(end_bin, histogram.size()); ++i) {
        const long row = static_cast<long>(i / 32), column = static_cast<long>(i % 32);
        if (std::labs(row - peak_row) > 2 || std::labs(column - peak_column) > 2) {
            best = std::max(best, histogram[i]);
        }
    }
    return best;
}

}  // namespace tandra::render
