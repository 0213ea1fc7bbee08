#include "render/sources/web_pages/web_page_part.h"

namespace tandra::render {

WebPagePart& web_page_part(SourceRuntime& runtime) {
    if (auto* part = dynamic_cast<WebPagePart*>(runtime.web_page.get())) {
        return *part;
    }
    runtime.web_page = std::make_unique<WebPagePart>();
    return static_cast<WebPagePart&>(*runtime.web_page);
}

}  // namespace tandra::render
