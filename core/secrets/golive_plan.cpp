#include "secrets/golive_plan.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/unicode.h"
#include "secrets/encoder_override.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "platforms/catalog.h"
#include "platforms/stream_settings.h"

namespace tandra {
namespace {

inline constexpr uint32_t lowest_offered_kbps = 500;
inline constexpr uint64_t largest_side = 16384;

// Only a non-negative whole number counts; 0 becomes 1 and a larger one than 16384 saturates.
uint32_t size_member(const json::Value& request, std::string_view key, uint32_t fallback) {
    const json::Value* v = request.is_object() ? request.find(key) : nullptr;
    const uint64_t* number = v == nullptr ? nullptr : std::get_if<uint64_t>(&v->data);
    if (number == nullptr) {
        return fallback;
    }
    return static_cast<uint32_t>(std::clamp<uint64_t>(*number, 1, largest_side));
}

Result<platforms::Platform> plan_target(const json::Value& request) {
    const json::Value* platform = request.is_object() ? request.find("platform") : nullptr;
    const std::string* id = platform == nullptr ? nullptr : platform->if_string();
    std::optional<platforms::Platform> found =
        id == nullptr ? std::nullopt : platforms::catalog_lookup(*id);
    if (!found) {
        return fail("unknown platform");
    }
    const json::Value* ingest = request.find("ingest");
    const std::string* route = ingest == nullptr ? nullptr : ingest->if_string();
    if (route != nullptr && !trim_white_space(*route).empty()) {
        // The catalogue's platforms list no alternative ingest routes yet.
        return fail(found->name + " has no ingest \"" + std::string(trim_white_space(*route)) +
                    "\"");
    }
    return *found;
}

Result<EncoderOverride> plan_override(const json::Value& request) {
    const json::Value* encode = request.find("encode");
    if (encode == nullptr) {
        return EncoderOverride{};
    }
    auto pinned = read_encoder_override(*encode);
    if (!pinned) {
        return fail("couldn't read the encoder override: " + pinned.error().text());
    }
    return *pinned;
}

json::Value settings_value(const platforms::StreamSettings& s) {
    json::Object out;
    out.emplace("width", s.width);
    out.emplace("height", s.height);
    out.emplace("fps", s.fps);
    out.emplace("fps_divisor", s.fps_divisor);
    out.emplace("video_kbps", s.video_kbps);
    out.emplace("audio_kbps", s.audio_kbps);
    out.emplace("keyframe_secs", s.keyframe_secs);
    out.emplace("codec", s.codec);
    out.emplace("recommended_kbps", s.recommended_kbps);
    out.emplace("max_kbps", s.max_kbps);
    out.emplace("manual_kbps", s.manual_kbps);
    out.emplace("summary", s.summary);
    return json::Value(std::move(out));
}

}  // namespace

Result<json::Value> golive_plan(std::string_view request_text) {
    auto request = json::parse_json_value(request_text);
    if (!request) {
        return fail("couldn't read the request: " + request.error().text());
    }
    const platforms::Platform target = TRY(plan_target(*request));
    EncoderOverride pinned = TRY(plan_override(*request));
    const json::Value* canvas = request->is_object() ? request->find("canvas") : nullptr;
    const bool vertical = canvas != nullptr && canvas->if_string() != nullptr &&
                          *canvas->if_string() == "vertical";
    const uint32_t width = size_member(*request, "width", 1920);
    const uint32_t height = size_member(*request, "height", 1080);
    const uint32_t fps = size_member(*request, "fps", 60);
    platforms::PinnedLimits limits{pinned.lines, pinned.fps, pinned.kbps};
    // A vertical stream runs at most 30 frames a second unless the user pinned a rate.
    if (vertical && !limits.fps) {
        limits.fps = std::min<uint32_t>(fps, 30);
    }
    json::Value plan = settings_value(
        platforms::stream_settings_with_override(target, width, height, fps, limits));
    json::Object& members = *plan.if_object();
    members.emplace("encoder_choice", credentials::encoder_choice_word(pinned.encoder));
    members.emplace("min_kbps", lowest_offered_kbps);
    return plan;
}

}  // namespace tandra
