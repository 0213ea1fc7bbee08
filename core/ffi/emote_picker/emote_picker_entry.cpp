// The chat composer's emote picker: one JSON request ({"op": ...}) answered with one JSON object.
// Text that is not UTF-8 or not JSON, and a null pointer, are an empty request.

#include "chat/picker/picker_requests.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

using namespace tandra;

namespace {

char* answer_picker_request(const char* entry, const char* request) {
    return guarded_entry(entry, [&]() -> char* {
        const json::Value parsed =
            json::parse_json_value(c_text_argument(request)).value_or(json::Value());
        return value_to_c_string(chat::emote_picker_request(parsed));
    });
}

}  // namespace

extern "C" {

char* core_emote_picker_request(const char* request) {
    return answer_picker_request("core_emote_picker_request", request);
}

char* core_emote_picker(const char* request) {
    return answer_picker_request("core_emote_picker", request);
}

char* emote_picker_query(const char* request) {
    return answer_picker_request("emote_picker_query", request);
}

}  // extern "C"
