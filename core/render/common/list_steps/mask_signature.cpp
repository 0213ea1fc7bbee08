#include "render/common/list_steps/mask_signature.h"

namespace tandra::render {

std::string mask_file_signature(std::span<const Filter> filters, const PictureLoaded& loaded) {
    std::string out;
    for (const Filter& filter : filters) {
        if (filter.type_id != "tandra.filter.mask") {
            continue;
        }
        const PropertyPath* file = property_if<ValueKind::path>(filter.props, "file");
        out.push_back(file != nullptr && !file->text.empty() && loaded(file->text) ? '1' : '0');
    }
    return out;
}

}  // namespace tandra::render
