// The preview's questions about the sources the renderer drew: picture sizes, messages, followed
// windows, capture notes and colours, as the clock last recorded them.

#include "ffi/entry_guard.h"
#include "ffi/renderer/renderer_handle.h"
#include "ffi/renderer/source_queries.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

char* source_text(TandraRenderer* renderer, const char* source_id, tandra::SourceTextFact fact) {
    std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
    if (renderer == nullptr || !renderer->state || !id) {
        return nullptr;
    }
    std::optional<std::string> text = tandra::source_text_answer(*renderer->state, *id, fact);
    return text ? tandra::reply_to_c_string(*text) : nullptr;
}

}  // namespace

extern "C" {

TANDRA_API int32_t core_renderer_source_size(TandraRenderer* renderer, const char* source_id,
                                             uint32_t* width, uint32_t* height) {
    return tandra::guarded_entry("core_renderer_source_size", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || !id) {
            return -1;
        }
        return tandra::source_size_answer(*renderer->state, *id, width, height);
    });
}

TANDRA_API char* core_renderer_source_message(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_message", [&] {
        return source_text(renderer, source_id, tandra::SourceTextFact::message);
    });
}

TANDRA_API char* core_renderer_source_following(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_following", [&] {
        return source_text(renderer, source_id, tandra::SourceTextFact::following);
    });
}

TANDRA_API char* core_renderer_source_note(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_note", [&] {
        return source_text(renderer, source_id, tandra::SourceTextFact::note);
    });
}

TANDRA_API int32_t core_renderer_source_color(TandraRenderer* renderer, TandraCore* core,
                                              const char* source_id, float* out) {
    return tandra::guarded_entry("core_renderer_source_color", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || core == nullptr || !id || out == nullptr) {
            return -1;
        }
        return tandra::source_colour_answer(*renderer->state, *id, out);
    });
}

}  // extern "C"
