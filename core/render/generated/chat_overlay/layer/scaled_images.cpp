#include "render/generated/chat_overlay/layer/scaled_images.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "render/generated/chat_overlay/pixels/easing.h"
#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/pixels/row_pixels.h"

namespace tandra::chat_overlay {

size_t ScaledImageKeyHash::operator()(const ScaledImageKey& k) const {
    size_t h = std::hash<std::string>{}(k.address);
    for (uint64_t v : {k.frame, uint64_t{k.width}, uint64_t{k.height}, uint64_t{k.round}}) {
        h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

namespace {

std::vector<uint8_t> resample(const chat::ChatImageFrame& frame, uint32_t iw, uint32_t ih,
                              uint32_t w, uint32_t h, bool round) {
    std::vector<uint8_t> out(size_t{w} * h * 4, 0);
    if (frame.pixels.size() < size_t{iw} * ih * 4) {
        return out;
    }
    auto src = [&](size_t x, size_t y) { return &frame.pixels[4 * (x + size_t{iw} * y)]; };
    if (iw == w && ih == h && !round) {
        for (size_t i = 0; i < size_t{w} * h; ++i) {
            const uint8_t* s = &frame.pixels[4 * i];
            if (s[3] != 0) {
                std::copy(s, s + 4, &out[4 * i]);
            }
        }
        return out;
    }
    double sx = static_cast<double>(iw) / w;
    double sy = static_cast<double>(ih) / h;
    double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    for (uint32_t y = 0; y < h; ++y) {
        double y0 = sy * y, y1 = std::min(sy * (y + 1), static_cast<double>(ih));
        for (uint32_t x = 0; x < w; ++x) {
            double x0 = sx * x, x1 = std::min(sx * (x + 1), static_cast<double>(iw));
            double A = 0, W = 0, C[3] = {0, 0, 0};
            for (uint32_t k = static_cast<uint32_t>(y0); k < std::min<double>(std::ceil(y1), ih);
                 ++k) {
                double wy = std::min(y1, k + 1.0) - std::max(y0, static_cast<double>(k));
                for (uint32_t j = static_cast<uint32_t>(x0);
                     j < std::min<double>(std::ceil(x1), iw); ++j) {
                    double wx = std::min(x1, j + 1.0) - std::max(x0, static_cast<double>(j));
                    double weight = std::max(wx, 0.0) * std::max(wy, 0.0);
                    const uint8_t* s = src(j, k);
                    double a = s[3] / 255.0;
                    A += a * weight;
                    W += weight;
                    for (int c = 0; c < 3; ++c) {
                        C[c] += s[c] * a * weight;
                    }
                }
            }
            if (!(A > 0) || !(W > 0)) {
                continue;
            }
            Rgba8 pixel{to_byte(C[0] / A), to_byte(C[1] / A), to_byte(C[2] / A),
                        to_byte(A / W * 255)};
            float coverage = 1;
            if (round) {
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                coverage = static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0));
            }
            blend_over(&out[4 * (x + size_t{w} * y)], pixel, coverage);
        }
    }
    return out;
}

}  // namespace

SharedPixels scaled_image_get(ChatOverlayState& state, std::string_view address,
                              const chat::ChatImage& image, uint64_t frame, uint32_t width,
                              uint32_t height, bool round) {
    frame = std::min<uint64_t>(frame, image.frames.size() - 1);
    ScaledImageKey key{std::string(address), frame, width, height, round};
    if (auto it = state.scaled_images.find(key); it != state.scaled_images.end()) {
        return it->second;
    }
    auto pixels = std::make_shared<const std::vector<uint8_t>>(
        resample(image.frames[frame], image.width, image.height, width, height, round));
    uint64_t bytes = pixels->size();
    if (state.scaled_images.size() > scaled_images_kept ||
        state.scaled_image_bytes + bytes > scaled_images_max_bytes) {
        state.scaled_images.clear();
        state.scaled_image_bytes = 0;
    }
    if (bytes <= scaled_images_max_bytes) {
        state.scaled_images.emplace(std::move(key), pixels);
        state.scaled_image_bytes += bytes;
    }
    return pixels;
}

std::pair<float, float> idle_motion(const RowPicture& picture, int64_t elapsed) {
    if (!picture.idle_motion) {
        return {0, 0};
    }
    float k = picture.motion_scale;
    if (picture.idle_motion->name == "shake") {
        return {ease_shake(phase_of(elapsed, 400)) * k, 0};
    }
    if (picture.idle_motion->name == "bounce") {
        return {0, -4 * ease_ping_pong(phase_of(elapsed, 600)) * k};
    }
    return {0, 0};
}

}  // namespace tandra::chat_overlay
