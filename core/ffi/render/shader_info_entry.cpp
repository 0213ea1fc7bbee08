// The inspector's description of a custom-shader filter and the list of built-in shaders.

#include "answers/plain/shader_info.h"
#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "model/records/sources/filter.h"

using namespace tandra;

extern "C" {

char* core_shader_info(const char* filter_json) {
    return guarded_entry("core_shader_info", [&]() -> char* {
        if (filter_json == nullptr || !is_valid_utf8(filter_json)) {
            return nullptr;
        }
        auto filter = json::read_text<Filter>(filter_json);
        if (!filter) {
            return nullptr;
        }
        return value_to_c_string(shader_info_answer(*filter));
    });
}

}  // extern "C"
