// The sources window's report and dry run, and the scene targets of a layer content, under the
// names the front end's sources window and add-to-scenes dialog call. They answer as the
// sources manager's first entries do, except that a merge leaves out ids that name no source.

#include "ffi/entry_guard.h"
#include "ffi/model/sources_manager_replies.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

char* core_sources_report(TandraCore* core) {
    return guarded_entry("core_sources_report", [&] { return sources_report_reply(core); });
}

char* core_source_impact(TandraCore* core, const char* request_json) {
    return guarded_entry("core_source_impact", [&] {
        return source_plan_reply(core, request_json, UnknownMerged::dropped);
    });
}

char* core_layer_targets(TandraCore* core, const char* content_json) {
    return guarded_entry("core_layer_targets",
                         [&] { return scene_targets_reply(core, content_json); });
}

}  // extern "C"
