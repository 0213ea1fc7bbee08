#include "secrets/golive_plan.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/unicode.h"
#include "secrets/encoder_override.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "platforms/catalog.h"
#include "platforms/ingest_limits.h"
#include "platforms/platform_json.h"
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
    return platforms::platform_with_ingest(
        *found, route == nullptr ? std::nullopt : std::optional<std::string_view>(*route));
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
    // A vertical stream runs at most 30 frames a second unless the user pinned a rate.
    json::Value plan = platforms::best_settings_to_json(platforms::stream_settings_for_output(
        target, vertical, width, height, fps,
        platforms::EncoderOverride{pinned.lines, pinned.fps, pinned.kbps}));
    json::Object& members = *plan.if_object();
    members.emplace("encoder_choice", credentials::encoder_choice_word(pinned.encoder));
    members.emplace("min_kbps", lowest_offered_kbps);
    return plan;
}

}  // namespace tandra
