#include "platforms/platform_json.h"

#include <utility>

#include "json/record_io.h"

namespace tandra::platforms {

json::Value kbps_table_to_json(const std::vector<Rate>& table) {
    json::Array rows;
    for (const Rate& rate : table) {
        json::Object row;
        row.emplace("fps", rate.fps);
        row.emplace("height", rate.height);
        row.emplace("kbps", rate.kbps);
        rows.emplace_back(std::move(row));
    }
    return json::Value(std::move(rows));
}

json::Value canvas_sources_to_json(const std::vector<CanvasSource>& sources) {
    json::Array list;
    for (const CanvasSource& source : sources) {
        json::Object entry;
        entry.emplace("url", source.url);
        entry.emplace("read", source.read);
        if (source.dated) {
            entry.emplace("dated", *source.dated);
        }
        entry.emplace("says", source.says);
        list.emplace_back(std::move(entry));
    }
    return json::Value(std::move(list));
}

json::Value best_settings_to_json(const StreamSettings& s) {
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

json::Value platform_to_json(const Platform& p) {
    // Plain strings, counts and lists: the writer fails only past its nesting limit, which these
    // shallow records never reach.
    Result<json::Value> written = json::to_document(p);
    return written ? std::move(*written) : json::Value();
}

}  // namespace tandra::platforms
