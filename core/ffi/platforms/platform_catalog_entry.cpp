// The built-in platform catalogue for the destination editors and the stream-information dialog,
// each platform prepared for the caller's canvas: its recommended settings ("best") and the
// ingest routes it offers there, each with that route's own limits and settings.

#include <cstdint>
#include <utility>

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "live/ingest_report.h"
#include "platforms/catalog.h"
#include "platforms/platform_json.h"
#include "platforms/stream_settings.h"

using namespace tandra;

namespace {

json::Value catalog_entry(const platforms::Platform& platform, uint32_t width, uint32_t height,
                          uint32_t fps) {
    json::Value entry = platforms::platform_to_json(platform);
    json::Object& members = *entry.if_object();
    members.insert_or_assign("best", platforms::best_settings_to_json(platforms::stream_settings(
                                         platform, width, height, fps, platform.max_fps)));
    json::Value ingests = live::ingest_reports(platform, platform.ingests, width, height, fps);
    // The editors read a route's notes under the platform's own member name.
    for (json::Value& ingest : *ingests.if_array()) {
        json::Object& route = *ingest.if_object();
        if (const json::Value* note = ingest.find("note")) {
            json::Value notes = *note;
            route.insert_or_assign("notes", std::move(notes));
        }
    }
    members.insert_or_assign("ingests", std::move(ingests));
    return entry;
}

}  // namespace

extern "C" {

char* core_platform_catalog(uint32_t width, uint32_t height, uint32_t fps) {
    return guarded_entry("core_platform_catalog", [&]() -> char* {
        json::Array all;
        for (const platforms::Platform& platform : platforms::load_platforms()) {
            all.push_back(catalog_entry(platform, width, height, fps));
        }
        return value_to_c_string(json::Value(std::move(all)));
    });
}

}  // extern "C"
