// The publishing windows' one entry (core_connect, also named core_connect_request): a JSON action run against the process's publishing client,
// its answer returned as compact JSON.

#include "base/unicode.h"
#include "connect/actions/connect_actions.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "model/collection/data_folder.h"

using namespace tandra;

extern "C" {

char* core_connect(const char* request_json) {
    return guarded_entry("core_connect", [&]() -> char* {
        if (request_json == nullptr || !is_valid_utf8(request_json)) {
            return error_reply("bad arguments");
        }
        auto request = json::parse_json_value(request_json);
        if (!request) {
            return error_reply("the request isn't JSON");
        }
        return value_to_c_string(
            connect_action(*request, data_dir() / connect::ledger_file_name));
    });
}

// One function under both names: the symbol is core_connect's own.
char* core_connect_request(const char* request_json) __attribute__((alias("core_connect")));

}  // extern "C"
