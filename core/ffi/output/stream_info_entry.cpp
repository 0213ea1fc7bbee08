// The stream-information request of the C interface: the request entry answers it (the
// platforms, the studio's stream-info store, then the streaming service).

#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/write.h"
#include "services/stream_info_entry/stream_info_request.h"

extern "C" {

TANDRA_API char* core_stream_info_request(const char* operation, const char* request) {
    return tandra::guarded_entry("core_stream_info_request", [&] {
        return tandra::reply_to_c_string(tandra::json::to_compact_text(
            tandra::stream_requests::stream_info_request(tandra::c_text_argument(operation),
                                                         tandra::c_text_argument(request))));
    });
}

}  // extern "C"
