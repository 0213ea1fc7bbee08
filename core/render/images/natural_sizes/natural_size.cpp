#include "render/images/natural_sizes/natural_size.h"

#include <algorithm>
#include <limits>

#include "model/state/model_queries.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_wants/shown_pictures.h"

namespace tandra::render {
namespace {

std::optional<OwnPixelSize> whole(std::optional<OwnPixelSize> size) {
    if (size && size->first > 0 && size->second > 0) {
        return size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<OwnPixelSize> picture_file_size(const std::string& path) {
    // The decoders ask for room once the header has given the size and before any pixel memory
    // is taken: noting the size there and refusing the room reads the header alone.
    std::optional<OwnPixelSize> header;
    const DecodeAllowance note_and_stop = [&header](uint32_t width, uint32_t height) {
        header = OwnPixelSize{width, height};
        return false;
    };
    (void)decode_picture_within(path, std::numeric_limits<uint32_t>::max(), note_and_stop);
    return whole(header);
}

OwnPixelSize source_natural_size(const ModelState& state, const Uuid& source, OwnPixelSize fallback,
                                 const RendererSeenSizes& seen) {
    fallback = {std::max<uint32_t>(fallback.first, 1), std::max<uint32_t>(fallback.second, 1)};
    const Uuid shown = source_link_target(state, source).value_or(source);
    if (seen.picture) {
        if (const auto size = whole(seen.picture(shown))) {
            return *size;
        }
    }
    const Shared<Source>* found = state.sources.find(shown);
    if (found == nullptr || !*found) {
        return fallback;
    }
    const std::optional<std::string> file = shown_image_file(**found);
    if (!file) {
        return fallback;
    }
    if (seen.still) {
        if (const auto size = whole(seen.still(*file))) {
            return *size;
        }
    }
    return picture_file_size(*file).value_or(fallback);
}

}  // namespace tandra::render
