#include "live/ingest_report.h"

#include <utility>

#include "platforms/ingest_limits.h"
#include "platforms/platform_json.h"

namespace tandra::live {

std::optional<json::Value> ingest_report(const platforms::Platform& platform, uint32_t canvas_width,
                                         uint32_t canvas_height, uint32_t canvas_fps,
                                         const platforms::Ingest& entry) {
    Result<platforms::Platform> limits = platforms::ingest_limits(platform, entry.id);
    if (!limits) {
        return std::nullopt;
    }
    json::Object report;
    report.emplace("best", platforms::best_settings_to_json(platforms::best_settings(
                               *limits, canvas_width, canvas_height, canvas_fps, limits->max_fps)));
    report.emplace("id", entry.id);
    report.emplace("kbps", platforms::kbps_table_to_json(limits->kbps));
    report.emplace("key_help", limits->key_help);
    report.emplace("max_fps", limits->max_fps);
    report.emplace("max_height", limits->max_height);
    report.emplace("max_kbps", limits->max_kbps);
    report.emplace("name", entry.name);
    report.emplace("note", limits->notes ? json::Value(*limits->notes) : json::Value());
    report.emplace("sources", platforms::canvas_sources_to_json(entry.sources));
    return json::Value(std::move(report));
}

json::Value ingest_reports(const platforms::Platform& platform,
                           std::span<const platforms::Ingest> entries, uint32_t canvas_width,
                           uint32_t canvas_height, uint32_t canvas_fps) {
    json::Array reports;
    for (const platforms::Ingest& entry : entries) {
        if (std::optional<json::Value> report =
                ingest_report(platform, canvas_width, canvas_height, canvas_fps, entry)) {
            reports.push_back(std::move(*report));
        }
    }
    return json::Value(std::move(reports));
}

}  // namespace tandra::live
