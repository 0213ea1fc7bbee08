#include "ffi/web/renderer_web_pages.h"

#include <string_view>

#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/renderer_side_slots.h"

namespace tandra {

std::shared_ptr<web::PageRegistry> renderer_web_pages(TandraRenderer& renderer) {
    static RendererSideSlots<web::PageRegistry> slots;
    return slots.of(renderer);
}

std::shared_ptr<web::WebPage> running_page_of(TandraRenderer* renderer, const char* source_id) {
    if (renderer == nullptr || source_id == nullptr) {
        return nullptr;
    }
    const std::string_view text(source_id);
    if (!is_valid_utf8(text)) {
        return nullptr;
    }
    const std::optional<Uuid> id = parse_uuid_opt(text);
    if (!id) {
        return nullptr;
    }
    return renderer_web_pages(*renderer)->browser_page_of_source(*id);
}

}  // namespace tandra
