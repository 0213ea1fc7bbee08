// Importing an OBS Studio scene collection into a new collection folder, from the front end's
// import dialog. The conversion and the writing are the importer's; this entry reads the
// arguments and words the answer.

#include <string>

#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "import-obs/collection_import_file.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string attention_json(const ObsAttention& counts) {
    std::string out = R"({"merged_cameras":)";
    json::append_u64(out, counts.merged_cameras);
    out += R"(,"missing_files":)";
    json::append_u64(out, counts.missing_files);
    out += R"(,"pick_capture":)";
    json::append_u64(out, counts.pick_capture);
    out += R"(,"placeholders":)";
    json::append_u64(out, counts.placeholders);
    out += R"(,"renamed":)";
    json::append_u64(out, counts.renamed);
    out += '}';
    return out;
}

std::string replay_json(const ObsReplayAnswer& replay) {
    std::string out = R"({"max_mb":)";
    json::append_u64(out, replay.max_mb);
    out += R"(,"name_pattern":)";
    json::append_string(out, replay.name_pattern);
    out += R"(,"note":)";
    json::append_string(out, replay.note);
    out += R"(,"obs_seconds":)";
    json::append_u64(out, replay.obs_seconds);
    out += R"(,"seconds":)";
    json::append_u64(out, replay.seconds);
    out += '}';
    return out;
}

char* import_obs(const char* source, const char* folder) {
    if (bad_c_text(source) || bad_c_text(folder)) {
        return error_reply("bad arguments");
    }
    std::expected<ObsImportDone, std::string> done =
        import_obs_collection_file(c_text_argument(source), c_text_argument(folder));
    if (!done) {
        std::string out = R"({"error":)";
        json::append_string(out, done.error());
        out += R"(,"ok":false})";
        return reply_to_c_string(out);
    }
    std::string out = R"({"attention":)";
    out += attention_json(done->attention);
    out += R"(,"lock_volumes":)";
    out += done->lock_volumes ? "true" : "false";
    out += R"(,"name":)";
    json::append_string(out, done->name);
    out += R"(,"ok":true,"replay":)";
    out += done->replay ? replay_json(*done->replay) : std::string("null");
    out += R"(,"report":)";
    json::append_string(out, done->report);
    out += R"(,"summary":)";
    json::append_string(out, done->summary);
    out += '}';
    return reply_to_c_string(out);
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_import_obs(const char* source, const char* folder) {
    return guarded_entry("core_import_obs", [&] { return import_obs(source, folder); });
}

char* core_import_obs_collection(const char* source, const char* folder) {
    return guarded_entry("core_import_obs_collection", [&] { return import_obs(source, folder); });
}

}  // extern "C"
