#include "render/images/picture_reads/fit_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tandra::render {
namespace {

// The input pixels one output pixel covers along a side, with their shares.
struct Tap {
    uint32_t from = 0;
    double share = 0;
};
struct Taps {
    std::vector<size_t> first;  // output i's taps are first[i] .. first[i + 1]
    std::vector<Tap> taps;
};

Taps taps_along(uint32_t size, uint32_t fitted) {
    Taps out;
    const double step = double(size) / double(fitted);
    for (uint32_t i = 0; i < fitted; ++i) {
        out.first.push_back(out.taps.size());
        const double start = i * step;
        const double end = i + 1 == fitted ? double(size) : (i + 1) * step;
        const auto last = std::min<uint32_t>(size, uint32_t(std::ceil(end)));
        for (auto from = uint32_t(std::floor(start)); from < last; ++from) {
            const double share = std::min(end, from + 1.0) - std::max(start, double(from));
            if (share > 0) {
                out.taps.push_back({from, share});
            }
        }
    }
    out.first.push_back(out.taps.size());
    return out;
}

uint8_t to_byte(double value) {
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

std::pair<uint32_t, uint32_t> fitted_size(uint32_t width, uint32_t height, uint32_t largest) {
    if (largest == 0 || (width <= largest && height <= largest)) {
        return {width, height};
    }
    // The other side rounded half up, in 64 bits: both factors are below 2^32.
    auto scaled = [largest](uint32_t side, uint32_t longer) {
        const uint64_t rounded = (uint64_t{side} * largest * 2 + longer) / (uint64_t{longer} * 2);
        return uint32_t(std::clamp<uint64_t>(rounded, 1, largest));
    };
    return width >= height ? std::pair{largest, scaled(height, width)}
                           : std::pair{scaled(width, height), largest};
}

DecodedPicture fit_picture(DecodedPicture picture, uint32_t largest) {
    const auto [width, height] = fitted_size(picture.width, picture.height, largest);
    if ((width == picture.width && height == picture.height) ||
        picture.pixels.size() < size_t{picture.width} * picture.height * 4) {
        return picture;
    }
    const Taps across = taps_along(picture.width, width);
    const Taps down = taps_along(picture.height, height);
    const double area = (double(picture.width) / width) * (double(picture.height) / height);
    DecodedPicture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t{width} * height * 4);
    out.opaque = true;
    // One output row at a time: premultiplied sums of the rows it covers, each row resampled
    // across first.
    std::vector<double> sums(size_t{width} * 4);
    std::vector<double> row(size_t{width} * 4);
    for (uint32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (size_t t = down.first[y]; t < down.first[y + 1]; ++t) {
            const Tap& in_row = down.taps[t];
            const uint8_t* source = picture.pixels.data() + size_t{in_row.from} * picture.width * 4;
            std::fill(row.begin(), row.end(), 0.0);
            for (uint32_t x = 0; x < width; ++x) {
                double* r = &row[size_t{x} * 4];
                for (size_t k = across.first[x]; k < across.first[x + 1]; ++k) {
                    const uint8_t* p = source + size_t{across.taps[k].from} * 4;
                    const double weight = across.taps[k].share * p[3];
                    r[0] += weight * p[0];
                    r[1] += weight * p[1];
                    r[2] += weight * p[2];
                    r[3] += weight;
                }
            }
            for (size_t i = 0; i < sums.size(); ++i) {
                sums[i] += in_row.share * row[i];
            }
        }
        uint8_t* target = out.pixels.data() + size_t{y} * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            const double* s = &sums[size_t{x} * 4];
            uint8_t* p = target + size_t{x} * 4;
            for (int c = 0; c < 3; ++c) {
                p[c] = s[3] > 0 ? to_byte(s[c] / s[3]) : 0;
            }
            p[3] = to_byte(s[3] / area);
            out.opaque = out.opaque && p[3] == 255;
        }
    }
    return out;
}

}  // namespace tandra::render
