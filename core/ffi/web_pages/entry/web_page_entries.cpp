// The interactive browser view of a browser source: input sent to its page, the page's newest
// picture and its mouse cursor.

#include <memory>
#include <optional>
#include <string_view>

#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"
#include "ffi/web_pages/entry/page_frame_copy.h"
#include "ffi/web_pages/entry/renderer_web_pages.h"
#include "ffi/web_pages/page_input_reader.h"
#include "web/page_cursor.h"

using namespace tandra;

extern "C" {

int32_t core_web_input(TandraRenderer* renderer, const char* source_id, const char* event_json) {
    return guarded_entry("core_web_input", [&]() -> int32_t {
        if (source_id == nullptr || event_json == nullptr) {
            return 0;
        }
        std::optional<web::PageInput> input = read_page_input(event_json);
        if (!input) {
            return 0;
        }
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        if (!page) {
            return 0;
        }
        page->queue_input(std::move(*input));
        return 1;
    });
}

int32_t core_web_frame(TandraRenderer* renderer, const char* source_id, uint64_t since,
                       uint8_t* buffer, uint64_t capacity, uint32_t* width, uint32_t* height,
                       uint64_t* stamp) {
    return guarded_entry("core_web_frame", [&]() -> int32_t {
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        if (!page) {
            return 0;
        }
        return copy_page_frame(*page, since, buffer, capacity, width, height, stamp);
    });
}

int32_t core_web_cursor(TandraRenderer* renderer, const char* source_id) {
    return guarded_entry("core_web_cursor", [&]() -> int32_t {
        const std::shared_ptr<web::WebPage> page = running_page_of(renderer, source_id);
        if (!page) {
            return -1;
        }
        return web::page_cursor_code(page->cursor());
    });
}

}  // extern "C"
