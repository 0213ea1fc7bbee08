#include "ffi/web/renderer_web_pages.h"

#include <string_view>
#include <utility>

#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/renderer_side_slots.h"

namespace tandra {

namespace {

RendererSideSlots<web::PageRegistry>& web_page_slots() {
    static RendererSideSlots<web::PageRegistry> slots;
    return slots;
}

}  // namespace

std::shared_ptr<web::PageRegistry> renderer_web_pages(TandraRenderer& renderer) {
    return web_page_slots().of(renderer);
}

void adopt_renderer_web_pages(TandraRenderer& renderer,
                              std::shared_ptr<web::PageRegistry> registry) {
    web_page_slots().adopt(renderer, std::move(registry));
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
