#pragma once
// The running browser pages of each renderer handle, kept beside the handle: a handle freed and a
// new one made at the same address never sees the old one's pages, because a registry belongs to
// the handle's clock state, not to its address.

#include <memory>

#include "ffi/tandra_core.h"
#include "web/page_registry.h"

namespace tandra {

// The registry of a live renderer handle, made on first use.
std::shared_ptr<web::PageRegistry> renderer_web_pages(TandraRenderer& renderer);
// Makes `registry` the handle's: the one its renderer's render thread enters its pages in.
void adopt_renderer_web_pages(TandraRenderer& renderer,
                              std::shared_ptr<web::PageRegistry> registry);

// The running page of the source whose id `source_id` spells (any spelling of a UUID); none for a
// null renderer, a null or non-UTF-8 text, a text that is no UUID, or a source without a running
// page. The caller holds the page while it works with it.
std::shared_ptr<web::WebPage> running_page_of(TandraRenderer* renderer, const char* source_id);

}  // namespace tandra
