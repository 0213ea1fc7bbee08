// The stream-information request of the C interface: the studio's store answers it.

#include "automation/stream_info/stream_info_requests.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

extern "C" {

TANDRA_API char* core_stream_info_request(const char* operation, const char* request) {
    return tandra::guarded_entry("core_stream_info_request", [&] {
        return tandra::reply_to_c_string(tandra::stream_info_request(
            tandra::c_text_argument(operation), tandra::c_text_argument(request)));
    });
}

}  // extern "C"
