#include "ffi/replies/stream_info_records.h"

#include <string>
#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {
namespace {

template <typename T>
json::Value written(const T& value, const char* what) {
    Result<json::Value> out = json::to_document(value);
    if (!out) {
        fatal(std::string("a ") + what + " could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace

json::Value kick_category_to_json(const KickCategory& category) {
    return written(category, "Kick category");
}
json::Value kick_categories_to_json(const std::vector<KickCategory>& categories) {
    return written(categories, "Kick category list");
}
json::Value kick_channel_info_to_json(const KickChannelInfo& info) {
    return written(info, "Kick channel record");
}
json::Value youtube_categories_to_json(const std::vector<YouTubeCategory>& categories) {
    return written(categories, "YouTube category list");
}
json::Value youtube_video_info_to_json(const YouTubeVideoInfo& info) {
    return written(info, "YouTube video record");
}

}  // namespace tandra
