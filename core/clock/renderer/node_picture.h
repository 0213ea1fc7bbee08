#pragma once
// One source or scene drawn alone for a picture the front end asks for: on a private copy of the
// collection that shows only the node (with a filter left out or added when asked), on the clock
// thread that owns the renderer's device, at about three times the asked size. The live
// collection and the program's own frames are untouched.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "model/state/model_state.h"
#include "render/frame/node_preview/node_preview.h"

namespace tandra {

// The size the node is drawn at for a picture of `asked`: scaled from the size of the source's
// last picture the clock recorded, else (and always for a scene) from the main canvas's size.
render::PreviewSize node_draw_size(clock::ClockShared& shared, const Canvas& main,
                                   const render::PreviewAsk& ask, render::PreviewSize asked);

// Why a node picture could not be had.
enum class NodePictureFault : uint8_t {
    no_renderer,  // the renderer slot is empty: none made yet, or one being made again
    failed,       // the copy could not be made or the drawing failed
};

struct NodePictureError {
    NodePictureFault fault = NodePictureFault::failed;
    std::string text;
};

// A drawn frame's rows packed as RGBA with straight alpha, as pictures leave the core.
Result<std::vector<uint8_t>> straight_rgba(const clock::DrawnFrame& frame);

// The node drawn at `drawn` on a private copy of `state` (which has a main canvas), read back as
// packed RGBA rows with straight alpha. With `fitted` (another size than `drawn`) the picture is
// brought down to it on the card before it is read back, and comes back at that size.
std::expected<std::vector<uint8_t>, NodePictureError> draw_node_alone(
    clock::ClockShared& shared, const ModelState& state, const render::PreviewAsk& ask,
    render::PreviewSize drawn, int64_t unix_ms,
    std::optional<render::PreviewSize> fitted = std::nullopt);

}  // namespace tandra
