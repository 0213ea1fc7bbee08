// The notices the core queued for the user, handed to the front end.

#include <string>
#include <vector>

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "gpu/cards/notices.h"
#include "json/value.h"

extern "C" {

TANDRA_API char* core_take_notices(void) {
    return tandra::guarded_entry("core_take_notices", [] {
        tandra::json::Array texts;
        for (std::string& text : tandra::gpu::take_notices()) {
            texts.emplace_back(std::move(text));
        }
        return tandra::value_to_c_string(tandra::json::Value(std::move(texts)));
    });
}

}  // extern "C"
