#pragma once
// The open requests of the collection's capture-device sources (cameras, capture cards): the
// device each names and how it is remembered, the scene that shows it for the user's messages,
// and the studio's other such sources, so one open attempt can tell whether another source
// already holds its device.

#include <optional>
#include <vector>

#include "model/state/model_state.h"
#include "render/capture_open/capture_open.h"

namespace tandra::render {

// None for a source that names no device (a "device" that is missing, not a text, or empty) or
// whose stored identity no longer reads. A "device_path" is its other name only when it is a
// text that is not empty. `other_sources` is left empty.
std::optional<CaptureOpenRequest> capture_open_request(const Source& source);

// The request of every source that makes one, in the order of the sources map; each lists the
// others as its `other_sources` (a source without a stored identity by its device's name).
std::vector<CaptureOpenRequest> capture_open_requests(const ModelState& state);

}  // namespace tandra::render
