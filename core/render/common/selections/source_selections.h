#pragma once
// The sources the render units start from: input overlays with their configuration, clip walls,
// and the other cameras to open together with one being opened. Results follow the sources'
// ascending id order.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/common/selections/snapshot_view.h"

namespace tandra::render {

inline constexpr std::string_view input_overlay_type = "tandra.input_overlay";
inline constexpr std::string_view clip_wall_type = "tandra.clip_wall";
inline constexpr std::string_view camera_type = "tandra.camera";

std::vector<const SourceView*> input_overlay_sources(const SnapshotView& snapshot);

struct InputOverlayConfig {
    Uuid source;
    std::string config;  // untrimmed

    friend bool operator==(const InputOverlayConfig&, const InputOverlayConfig&) = default;
};
// Only the overlays whose "config" is a text or path value that is not blank.
std::vector<InputOverlayConfig> input_overlay_configs(const SnapshotView& snapshot);

std::vector<Uuid> clip_wall_source_ids(const SnapshotView& snapshot);

// What the renderer's source table holds for a source, as far as the camera walk tests it.
struct SourceEntryState {
    uint32_t state = 0;
    bool has_capture = false;
};
using SourceEntryOf = std::function<std::optional<SourceEntryState>(const Uuid&)>;
using IsWanted = std::function<bool(const Uuid&)>;

// The other wanted cameras to open in the same job as `opening`: every wanted camera whose id
// sorts below it, and those above it that the renderer already has a usable entry for (one
// that is not state 3 without a capture). Never `opening` itself.
std::vector<const SourceView*> camera_open_candidates(const SnapshotView& snapshot,
                                                      const Uuid& opening, const IsWanted& wanted,
                                                      const SourceEntryOf& entry_of);

// The open requests of those cameras, made by `capture_request(source)`, which gives an
// optional request; a camera it gives nothing for is skipped.
template <typename CaptureRequest>
auto cameras_to_open(const SnapshotView& snapshot, const Uuid& opening, const IsWanted& wanted,
                     const SourceEntryOf& entry_of, CaptureRequest&& capture_request) {
    using Request =
        typename decltype(capture_request(std::declval<const SourceView&>()))::value_type;
    std::vector<Request> requests;
    for (const SourceView* camera : camera_open_candidates(snapshot, opening, wanted, entry_of)) {
        if (auto request = capture_request(*camera)) {
            requests.push_back(std::move(*request));
        }
    }
    return requests;
}

// The ids, in their order, that name a source or a scene of the snapshot.
std::vector<Uuid> ids_in_model(std::span<const Uuid> ids, const SnapshotView& snapshot);

}  // namespace tandra::render
