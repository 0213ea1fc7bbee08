// The sources manager's queries and the add-to-scenes chooser's under their first names: where
// every source is used, which sources are the same thing, what a removal or merge would touch,
// and which scenes can take a layer. The front end sends the clean-up commands itself afterwards.

#include "ffi/entry_guard.h"
#include "ffi/model/sources_manager_replies.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

char* core_sources_overview(TandraCore* core) {
    return guarded_entry("core_sources_overview", [&] { return sources_report_reply(core); });
}

char* core_source_cleanup_preview(TandraCore* core, const char* request_json) {
    return guarded_entry("core_source_cleanup_preview", [&] {
        return source_plan_reply(core, request_json, UnknownMerged::listed);
    });
}

char* core_scenes_for_content(TandraCore* core, const char* content_json) {
    return guarded_entry("core_scenes_for_content",
                         [&] { return scene_targets_reply(core, content_json); });
}

}  // extern "C"
