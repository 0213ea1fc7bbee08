// The session log upload: the whole exchange runs on the caller's thread.

#include <optional>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "diagnostics/log_upload/log_service.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

namespace {

// A null pointer is the empty text; each ill-formed sequence becomes U+FFFD.
std::string c_text_or_replaced(const char* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    const std::string_view in(text);
    if (is_valid_utf8(in)) {
        return std::string(in);
    }
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(in, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace

extern "C" {

char* core_log_upload(const char* log_path, const char* kind, const char* version,
                      const char* system) {
    return guarded_entry("core_log_upload", [&]() -> char* {
        return value_to_c_string(upload_log(c_text_or_replaced(log_path),
                                            c_text_or_replaced(kind), c_text_or_replaced(version),
                                            c_text_or_replaced(system), log_upload_address()));
    });
}

}  // extern "C"
