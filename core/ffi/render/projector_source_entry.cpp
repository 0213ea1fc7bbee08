// Whether the front end may offer a projector for a source of this type.

#include <optional>
#include <string>

#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "output/projectors/projector_registry.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

int32_t core_projector_source_supported(const char* type_id) {
    return guarded_entry("core_projector_source_supported", [&]() -> int32_t {
        if (type_id == nullptr) {
            return 0;
        }
        // Bytes that are not UTF-8 read as U+FFFD, which no supported type holds.
        std::string text;
        std::string_view given(type_id);
        size_t pos = 0;
        while (std::optional<char32_t> c = decode_utf8_at(given, pos)) {
            append_utf8(text, *c);
        }
        return source_kind_is_live(text) ? 1 : 0;
    });
}

}  // extern "C"
