#pragma once
// The picture of one source or scene, sometimes as it would look with one of its filters left
// out or with a filter not added yet. It is drawn on a private copy of the collection, in a
// temporary scene that shows only the node, at about three times the asked size (never above the
// node's own size), then fitted into the asked size and centred on transparent black. This holds
// the parts that need no graphics card: the sizes, the edit applied to the copy and the placing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_state.h"

namespace tandra::render {

struct PreviewSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PreviewSize&, const PreviewSize&) = default;
};

// The longest side a picture may be asked at, and the most pixels it may have.
inline constexpr uint32_t max_preview_side = 16384;
inline constexpr uint64_t max_preview_pixels = uint64_t{1} << 28;

// Whether a picture of `asked` may be made: each side at most `max_preview_side`, the area (in
// 64 bits) at most `max_preview_pixels`. Larger asks are refused before anything is allocated.
bool preview_size_allowed(PreviewSize asked);

// The size the node is drawn at: the node's size scaled by min(max(3 x the asked longer side,
// 64) / the node's longer side, 1), each side rounded and kept within 16 .. 4096.
PreviewSize preview_render_size(PreviewSize node, PreviewSize asked);

// The drawn picture scaled to fit the asked size, keeping its shape; at least 1 x 1.
PreviewSize preview_fit_size(PreviewSize drawn, PreviewSize asked);

// `asked` width x height x 4 bytes, transparent black, with as much of the fitted picture
// (`picture_size`, rows without padding) as fits copied to its middle (halves rounded down). A
// picture shorter than its size says is refused rather than read past its end.
Result<std::vector<uint8_t>> centre_preview(std::span<const uint8_t> picture,
                                            PreviewSize picture_size, PreviewSize asked);

// A filter shown as if it were added to the node.
struct PreviewAddedFilter {
    std::string type_id;
    PropertyBag props;
};

// The new ids the edit uses (new time-ordered ids in the program; fixed ones in tests).
struct PreviewIds {
    Uuid scene;
    Uuid item;
    Uuid filter;
    Uuid filter_name;  // the added filter is named "Preview " and this id
};

struct PreviewAsk {
    Uuid node;
    bool node_is_scene = false;
    std::optional<PreviewAddedFilter> added;
    std::optional<Uuid> left_out;  // a filter of the node
};

// The edit that makes the private copy: the main canvas set to `drawn`, a scene "Preview <id>",
// one item showing the node, the left-out filter removed, the added filter added, in that order.
Transaction preview_transaction(const ModelState& snapshot, const Canvas& main, PreviewSize drawn,
                                const PreviewAsk& ask, const PreviewIds& ids);

// The private copy with the edit applied; the snapshot itself is never changed. A refused edit
// (for example a left-out filter the node does not have) gives "couldn't set up the preview: "
// and the refusal's text; a collection without a main canvas, "the collection has no Main
// canvas".
Result<ModelState> preview_collection(const ModelState& snapshot, PreviewSize drawn,
                                      const PreviewAsk& ask, const PreviewIds& ids);

}  // namespace tandra::render
