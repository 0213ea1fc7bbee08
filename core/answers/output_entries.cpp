#include "answers/output_entries.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "answers/replies/path_json.h"

namespace tandra {
namespace {

std::string_view ndi_mode_name(uint8_t mode) {
    switch (mode) {
        case 1:
            return "video_audio";
        case 2:
            return "video";
        case 3:
            return "audio";
        default:
            // 0, and a byte no mode has: the output sends nothing.
            return "off";
    }
}

json::Value milliseconds(double microseconds) {
    const double ms = microseconds / 1000.0;
    return std::isfinite(ms) ? json::Value(ms) : json::Value();
}

}  // namespace

json::Value finish_iso_recordings(std::vector<IsoRecording> recordings) {
    std::vector<json::Value> reports;
    reports.reserve(recordings.size());
    for (IsoRecording& recording : recordings) {
        reports.push_back(recording.finish ? recording.finish() : json::Value());
        recording.finish = nullptr;
    }
    json::Array out;
    out.reserve(recordings.size());
    for (size_t i = 0; i < recordings.size(); ++i) {
        json::Object entry;
        entry.emplace("source", uuid_text(recordings[i].source));
        entry.emplace("name", recordings[i].name);
        entry.emplace("path", path_text_lossy(recordings[i].path));
        entry.emplace("status", std::move(reports[i]));
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

json::Value ndi_source_entry(const NdiSourceStatus& status) {
    json::Object entry;
    entry.emplace("source", uuid_text(status.source));
    entry.emplace("name", status.name);
    entry.emplace("mode", std::string(ndi_mode_name(status.mode)));
    entry.emplace("sound", status.sound_on_air ? "on_air" : "always");
    entry.emplace("connections", status.connections);
    entry.emplace("frames", status.frames);
    return json::Value(std::move(entry));
}

json::Value plugin_perf_entry(const PluginPerfRecord& record) {
    const double frames = static_cast<double>(record.frames == 0 ? 1 : record.frames);
    json::Object entry;
    entry.emplace("source", record.source);
    entry.emplace("transport", record.transport ? json::Value(*record.transport) : json::Value());
    entry.emplace("frames", record.frames);
    entry.emplace("late", record.late);
    entry.emplace("skipped", record.skipped);
    entry.emplace("failed", record.failed);
    entry.emplace("ready_ms_mean", milliseconds(static_cast<double>(record.ready_total_us) / frames));
    entry.emplace("ready_ms_max", milliseconds(static_cast<double>(record.ready_max_us)));
    entry.emplace("render_ms_mean",
                  milliseconds(static_cast<double>(record.render_total_us) / frames));
    entry.emplace("render_ms_max", milliseconds(static_cast<double>(record.render_max_us)));
    return json::Value(std::move(entry));
}

json::Value plugin_perf_entries(std::span<const PluginPerfRecord> records) {
    json::Array out;
    out.reserve(records.size());
    for (const PluginPerfRecord& record : records) {
        out.push_back(plugin_perf_entry(record));
    }
    return json::Value(std::move(out));
}

}  // namespace tandra
