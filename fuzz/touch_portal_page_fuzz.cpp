// Reads arbitrary bytes as a Touch Portal page and converts it against a small collection. Only
// text that is not a page is refused, with one of its two texts; every proposal of what converts
// writes, and its rule is manual and names the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import-touchportal/page_conversion.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra;
    using namespace tandra::touchportal;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto page = read_touch_portal_page(text);
    if (!page) {
        require(page.error().starts_with("this isn't a Touch Portal page"));
        return 0;
    }
    static const ModelState model = new_collection(1280, 720, 30, "Main");
    const PageImport converted = convert_touch_portal_page(*page, model);
    require(converted.proposals.size() + converted.empty.size() <= page->buttons.size());
    for (const ButtonProposal& proposal : converted.proposals) {
        require(std::holds_alternative<TriggerManual>(proposal.rule.trigger));
        require(proposal.rule.imported_from &&
                proposal.rule.imported_from->starts_with("Touch Portal: "));
        require(proposal.mapped <= proposal.total);
    }
    require(page_import_to_json(converted).has_value());
    return 0;
}
