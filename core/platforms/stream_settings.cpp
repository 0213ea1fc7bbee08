#include "platforms/stream_settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "base/unicode.h"

namespace tandra::platforms {
namespace {

uint32_t even_at_least_2(uint64_t v) {
    v -= v % 2;
    return v < 2 ? 2 : static_cast<uint32_t>(std::min<uint64_t>(v, UINT32_MAX - 1));
}

uint32_t recommended_rate(const Platform& platform, uint32_t target, uint32_t fps) {
    std::vector<Rate> rows;
    for (const Rate& r : platform.kbps) {
        if ((fps > 30) == (r.fps > 30)) {
            rows.push_back(r);
        }
    }
    if (rows.empty()) {
        return platform.max_kbps;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Rate& a, const Rate& b) { return a.height < b.height; });
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const Rate& r) { return r.height >= target; });
    const Rate& chosen = row == rows.end() ? rows.back() : *row;
    return std::min(chosen.kbps, platform.max_kbps);
}

uint32_t keyframe_seconds(const Keyframe& k) {
    uint32_t secs = k.exact ? *k.exact : k.prefer ? *k.prefer : k.max ? *k.max : 2;
    return secs == 0 ? 1 : secs;
}

// The settings for a picture already sized: steps shared by both entry points.
StreamSettings settle(const Platform& platform, uint32_t width, uint32_t height, uint32_t target,
                      uint32_t canvas_fps, uint32_t fps_cap) {
    StreamSettings s;
    s.width = width;
    s.height = height;
    const uint32_t max_fps = std::max<uint32_t>(platform.max_fps, 1);
    const uint32_t cap = fps_cap == 0 ? 1 : std::min(fps_cap, max_fps);
    const uint32_t f = std::max<uint32_t>(canvas_fps, 1);
    if (f <= cap) {
        s.fps_divisor = 1;
        s.fps = f;
    } else {
        s.fps_divisor = 8;
        s.fps = f / 8;
        for (uint32_t d = 2; d <= 7; ++d) {
            if (f % d == 0 && f / d <= cap) {
                s.fps_divisor = d;
                s.fps = f / d;
                break;
            }
        }
    }
    s.recommended_kbps = recommended_rate(platform, target, s.fps);
    s.video_kbps = s.recommended_kbps;
    s.max_kbps = platform.max_kbps;
    s.audio_kbps = std::min<uint32_t>(platform.audio_kbps_max, 160);
    s.keyframe_secs = keyframe_seconds(platform.keyframe);
    s.codec = platform.codecs.empty() ? "h264" : platform.codecs.front();
    s.manual_kbps = false;
    s.summary = settings_summary(s);
    return s;
}

std::string codec_display_name(const std::string& codec) {
    if (codec == "h264") {
        return "H.264";
    }
    if (codec == "hevc") {
        return "HEVC";
    }
    if (codec == "av1") {
        return "AV1";
    }
    return to_upper(codec);
}

}  // namespace

StreamSettings stream_settings(const Platform& platform, uint32_t width, uint32_t height,
                               uint32_t canvas_fps, uint32_t fps_cap) {
    const uint64_t shorter = std::max<uint32_t>(std::min(width, height), 1);
    const uint32_t target = std::max<uint32_t>(
        std::min<uint64_t>(platform.max_height, shorter), 2);
    const uint32_t w = even_at_least_2(uint64_t{width} * target / shorter);
    const uint32_t h = even_at_least_2(uint64_t{height} * target / shorter);
    return settle(platform, w, h, target, canvas_fps, fps_cap);
}

StreamSettings stream_settings_with_override(const Platform& platform, uint32_t width,
                                             uint32_t height, uint32_t canvas_fps,
                                             const EncoderOverride& pinned) {
    const uint32_t max_fps = std::max<uint32_t>(platform.max_fps, 1);
    const uint32_t cap =
        pinned.fps ? std::min(max_fps, std::max<uint32_t>(*pinned.fps, 1)) : max_fps;
    StreamSettings s;
    if (pinned.lines) {
        const uint32_t max_height = std::max<uint32_t>(platform.max_height, 2);
        uint32_t lines = *pinned.lines;
        lines = lines < 2 ? 2 : std::min(lines - lines % 2, max_height);
        const uint64_t shorter = std::max<uint32_t>(std::min(width, height), 1);
        const uint64_t longer = std::max(width, height);
        const uint32_t new_long = even_at_least_2(longer * lines / shorter);
        const bool portrait = width < height;
        s = settle(platform, portrait ? lines : new_long, portrait ? new_long : lines, lines,
                   canvas_fps, cap);
    } else {
        s = stream_settings(platform, width, height, canvas_fps, cap);
    }
    if (pinned.kbps && *pinned.kbps != 0) {
        s.video_kbps = std::min(std::max<uint32_t>(*pinned.kbps, 500),
                                std::max<uint32_t>(platform.max_kbps, 1));
        s.manual_kbps = true;
        s.summary = settings_summary(s);
    }
    return s;
}

StreamSettings stream_settings_for_output(const Platform& platform, bool cap_at_30, uint32_t width,
                                          uint32_t height, uint32_t canvas_fps,
                                          const EncoderOverride& pinned) {
    EncoderOverride limits = pinned;
    if (cap_at_30 && !limits.fps) {
        limits.fps = std::min<uint32_t>(std::max<uint32_t>(canvas_fps, 1), 30);
    }
    return stream_settings_with_override(platform, width, height, canvas_fps, limits);
}

std::string settings_summary(const StreamSettings& s) {
    const uint32_t shorter = std::min(s.width, s.height);
    std::string out = std::to_string(shorter - shorter % 2) + "p" + std::to_string(s.fps);
    if (s.width < s.height) {
        out += " vertical";
    }
    const std::string dot = " \u00b7 ";
    out += dot + codec_display_name(s.codec) + dot;
    if (s.video_kbps % 1000 == 0) {
        out += std::to_string(s.video_kbps / 1000);
    } else {
        std::array<char, 32> mbps{};
        std::snprintf(mbps.data(), mbps.size(), "%.1f", s.video_kbps / 1000.0);
        out += mbps.data();
    }
    out += " Mb/s";
    if (s.manual_kbps) {
        out += " (yours)";
    }
    out += dot + "keyframes every " + std::to_string(s.keyframe_secs) + " s";
    return out;
}

}  // namespace tandra::platforms
