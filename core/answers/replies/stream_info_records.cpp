#include "answers/replies/stream_info_records.h"

#include <string>
#include <utility>

#include "answers/replies/written_document.h"

namespace tandra {

json::Value kick_category_to_json(const KickCategory& category) {
    return written_document(category, "a Kick category");
}
json::Value kick_categories_to_json(const std::vector<KickCategory>& categories) {
    return written_document(categories, "a Kick category list");
}
json::Value kick_channel_info_to_json(const KickChannelInfo& info) {
    return written_document(info, "a Kick channel record");
}
json::Value youtube_categories_to_json(const std::vector<YouTubeCategory>& categories) {
    return written_document(categories, "a YouTube category list");
}
json::Value youtube_video_info_to_json(const YouTubeVideoInfo& info) {
    return written_document(info, "a YouTube video record");
}

}  // namespace tandra
