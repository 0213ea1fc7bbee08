#include "render/frame/previews/stinger_strip.h"

#include <algorithm>
#include <cmath>

namespace tandra::render::previews {
namespace {

constexpr std::chrono::seconds strip_wait_budget{11};
constexpr std::chrono::milliseconds strip_poll{2};

// The weights of one output line over the input line: a triangle filter of radius `reach`
// around the output sample's centre.
struct Taps {
    uint32_t first = 0;
    std::vector<double> weights;
};

std::vector<Taps> triangle_taps(uint32_t from, uint32_t to) {
    const double ratio = static_cast<double>(from) / to;
    const double reach = std::max(ratio, 1.0);
    std::vector<Taps> lines(to);
    for (uint32_t out = 0; out < to; ++out) {
        const double centre = (out + 0.5) * ratio;
        const auto left = static_cast<int64_t>(std::floor(centre - reach));
        const auto right = static_cast<int64_t>(std::ceil(centre + reach));
        const int64_t first = std::clamp<int64_t>(left, 0, from - 1);
        const int64_t last = std::clamp<int64_t>(right, first + 1, from);
        Taps& taps = lines[out];
        taps.first = static_cast<uint32_t>(first);
        double sum = 0;
        for (int64_t i = first; i < last; ++i) {
            const double w = std::max(0.0, 1.0 - std::abs((i + 0.5 - centre) / reach));
            taps.weights.push_back(w);
            sum += w;
        }
        for (double& w : taps.weights) {
            w = sum > 0 ? w / sum : 1.0 / static_cast<double>(taps.weights.size());
        }
    }
    return lines;
}

uint8_t to_byte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

uint32_t strip_frame_count(uint32_t asked) {
    return asked < 3 ? 2 : std::min<uint32_t>(asked, 64);
}

double strip_frame_time(uint32_t frame, uint32_t frames, double duration_s) {
    return (frame + 0.5) / frames * duration_s;
}

std::vector<uint8_t> scale_triangle(const uint8_t* pixels, uint32_t width, uint32_t height,
                                    uint32_t to_width, uint32_t to_height) {
    const auto columns = triangle_taps(width, to_width);
    const auto rows = triangle_taps(height, to_height);
    // Across first, kept in floats, then down.
    std::vector<double> across(size_t{to_width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < to_width; ++x) {
            const Taps& taps = columns[x];
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const uint8_t* p = pixels + (size_t{y} * width + taps.first + k) * 4;
                double* out = &across[(size_t{y} * to_width + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    out[c] += p[c] * taps.weights[k];
                }
            }
        }
    }
    std::vector<uint8_t> scaled(size_t{to_width} * to_height * 4);
    for (uint32_t y = 0; y < to_height; ++y) {
        const Taps& taps = rows[y];
        for (uint32_t x = 0; x < to_width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const double* p = &across[((taps.first + k) * to_width + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    sum[c] += p[c] * taps.weights[k];
                }
            }
            uint8_t* out = &scaled[(size_t{y} * to_width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                out[c] = to_byte(sum[c]);
            }
        }
    }
    return scaled;
}

std::optional<StingerStrip> stinger_frame_strip(const StripMedia& media, std::string_view path,
                                                uint32_t frames, uint32_t width, uint32_t height) {
    const std::optional<double> duration = media.duration_s(path);
    if (!duration) {
        return std::nullopt;
    }
    std::unique_ptr<StripDecoder> decoder = media.open(path);
    if (!decoder) {
        return std::nullopt;
    }
    const uint32_t count = strip_frame_count(frames);
    width = std::max<uint32_t>(width, 1);
    height = std::max<uint32_t>(height, 1);
    const auto start = media.now();
    bool waiting = true;
    StingerStrip strip;
    strip.duration_ms = *duration * 1000.0;
    for (uint32_t i = 0; i < count; ++i) {
        const double wanted = strip_frame_time(i, count, *duration);
        std::optional<DecodedFrame> frame;
        while (true) {
            frame = decoder->frame_at(wanted);
            const bool finished = decoder->finished();
            if (frame && (finished || frame->time_s >= wanted - 0.1)) {
                break;
            }
            if (!waiting || finished || decoder->error()) {
                break;
            }
            if (media.now() - start >= strip_wait_budget) {
                waiting = false;  // for the rest of the strip too
                break;
            }
            media.sleep(strip_poll);
        }
        if (!frame) {
            return std::nullopt;
        }
        const uint64_t bytes = uint64_t{frame->width} * frame->height * 4;
        if (frame->width == 0 || frame->height == 0 || frame->pixels.size() < bytes) {
            return std::nullopt;
        }
        strip.frames.push_back(StripFrame{
            width, height,
            scale_triangle(frame->pixels.data(), frame->width, frame->height, width, height)});
    }
    return strip;
}

}  // namespace tandra::render::previews
