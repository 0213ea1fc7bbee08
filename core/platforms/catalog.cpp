#include "platforms/catalog.h"

#include <vector>

namespace tandra::platforms {
namespace {

Platform make(std::string id, std::string name, uint8_t tier, uint32_t max_height,
              uint32_t max_fps, Keyframe keyframe, uint32_t max_kbps, std::vector<Rate> kbps,
              uint32_t audio_kbps_max, std::vector<CanvasKind> canvases) {
    Platform p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.tier = tier;
    p.codecs = {"h264"};
    p.max_height = max_height;
    p.max_fps = max_fps;
    p.keyframe = keyframe;
    p.max_kbps = max_kbps;
    p.kbps = std::move(kbps);
    p.audio_kbps_max = audio_kbps_max;
    p.canvases = std::move(canvases);
    return p;
}

std::vector<Platform> build() {
    using enum CanvasKind;
    const Keyframe every_2{2, {}, {}};
    std::vector<Platform> all;
    all.push_back(make("twitch", "Twitch", 1, 1080, 60, every_2, 6000,
                       {{1080, 60, 6000}, {1080, 30, 4500}, {720, 60, 4500}, {720, 30, 3000}},
                       160, {main}));
    all.push_back(make("youtube", "YouTube", 1, 2160, 60, {{}, 4, 2}, 51000,
                       {{2160, 60, 50000}, {2160, 30, 42000}, {1440, 60, 34000},
                        {1440, 30, 21000}, {1080, 60, 17000}, {1080, 30, 14000},
                        {720, 60, 8000}, {720, 30, 8000}},
                       128, {main, vertical}));
    all.push_back(make("kick", "Kick", 1, 1080, 60, every_2, 8000,
                       {{1080, 60, 8000}, {1080, 30, 6000}, {720, 60, 6000}, {720, 30, 4000}},
                       160, {main}));
    all.push_back(make("linkedin", "LinkedIn", 2, 1080, 30, every_2, 6000,
                       {{1080, 30, 6000}, {720, 30, 4000}}, 128, {main}));
    all.push_back(make("tiktok", "TikTok", 2, 1080, 30, every_2, 6000,
                       {{1080, 30, 4500}, {720, 30, 2500}}, 160, {vertical, main}));
    all.back().key_per_stream = true;
    all.push_back(make("instagram", "Instagram Live", 2, 720, 30, every_2, 6000,
                       {{720, 30, 4000}}, 160, {vertical}));
    all.back().key_per_stream = true;
    all.push_back(make("custom", "Custom RTMP / SRT", 3, 2160, 60, every_2, 51000,
                       {{1080, 60, 6000}, {1080, 30, 4500}, {720, 60, 4500}, {720, 30, 3000}},
                       160, {main, vertical}));
    all.back().key_optional = true;
    return all;
}

}  // namespace

std::span<const Platform> catalog_platforms() {
    static const std::vector<Platform> all = build();
    return all;
}

std::optional<Platform> catalog_lookup(std::string_view id) {
    for (const Platform& p : catalog_platforms()) {
        if (p.id == id) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::platforms
