// Importing a Meld Studio session export into a new collection folder. The conversion and the
// writing are the importer's; this entry reads the arguments and words the answer.

#include <string>

#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "import-meld/session_file.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string attention_json(const meld::MeldAttention& counts) {
    std::string out = R"({"missing_files":)";
    json::append_u64(out, counts.missing_files);
    out += R"(,"not_brought":)";
    json::append_u64(out, counts.not_brought);
    out += R"(,"pick_device":)";
    json::append_u64(out, counts.pick_device);
    out += R"(,"placeholders":)";
    json::append_u64(out, counts.placeholders);
    out += R"(,"renamed":)";
    json::append_u64(out, counts.renamed);
    out += '}';
    return out;
}

char* import_meld(const char* path, const char* folder) {
    if (bad_c_text(path) || bad_c_text(folder)) {
        return error_reply("bad arguments");
    }
    std::expected<meld::MeldImportDone, std::string> done =
        meld::import_meld_session_file(c_text_argument(path), c_text_argument(folder));
    if (!done) {
        std::string out = R"({"error":)";
        json::append_string(out, done.error());
        out += R"(,"ok":false})";
        return reply_to_c_string(out);
    }
    std::string out = R"({"attention":)";
    out += attention_json(done->attention);
    out += R"(,"name":)";
    json::append_string(out, done->name);
    out += R"(,"ok":true,"report":)";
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

char* core_import_meld(const char* path, const char* folder) {
    return guarded_entry("core_import_meld", [&] { return import_meld(path, folder); });
}

}  // extern "C"
