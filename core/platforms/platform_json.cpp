#include "platforms/platform_json.h"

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
    json::Object out;
    out.emplace("id", p.id);
    out.emplace("name", p.name);
    out.emplace("color", p.color);
    out.emplace("dashboard", p.dashboard);
    out.emplace("tier", p.tier);
    json::Array codecs(p.codecs.begin(), p.codecs.end());
    out.emplace("codecs", std::move(codecs));
    out.emplace("max_height", p.max_height);
    out.emplace("max_fps", p.max_fps);
    json::Object keyframe;
    if (p.keyframe.exact) {
        keyframe.emplace("exact", *p.keyframe.exact);
    }
    if (p.keyframe.max) {
        keyframe.emplace("max", *p.keyframe.max);
    }
    if (p.keyframe.prefer) {
        keyframe.emplace("prefer", *p.keyframe.prefer);
    }
    out.emplace("keyframe", std::move(keyframe));
    out.emplace("max_kbps", p.max_kbps);
    out.emplace("kbps", kbps_table_to_json(p.kbps));
    out.emplace("audio_kbps_max", p.audio_kbps_max);
    json::Array canvases;
    for (CanvasKind kind : p.canvases) {
        canvases.emplace_back(kind == CanvasKind::vertical ? "vertical" : "main");
    }
    out.emplace("canvases", std::move(canvases));
    out.emplace("key_per_stream", p.key_per_stream);
    out.emplace("key_optional", p.key_optional);
    out.emplace("key_help", p.key_help);
    out.emplace("notes", p.notes ? json::Value(*p.notes) : json::Value());
    json::Array servers;
    for (const Server& server : p.servers) {
        json::Object one;
        one.emplace("name", server.name);
        one.emplace("url", server.url);
        servers.emplace_back(std::move(one));
    }
    out.emplace("servers", std::move(servers));
    json::Array ingests;
    for (const Ingest& ingest : p.ingests) {
        json::Object one;
        one.emplace("id", ingest.id);
        one.emplace("name", ingest.name);
        ingests.emplace_back(std::move(one));
    }
    out.emplace("ingests", std::move(ingests));
    return json::Value(std::move(out));
}

}  // namespace tandra::platforms
