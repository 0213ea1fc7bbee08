#pragma once
// What the per-frame source pass keeps between frames, and the sets the renderer's owner hands
// it between frames.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/channel.h"
#include "base/uuid.h"
#include "render/frame/source_pass/render_stats.h"
#include "render/frame/source_pass/source_runtime.h"
#include "render/sources/live/live_queries.h"
#include "render/sources/media_commands/media_commands.h"

namespace tandra::render {

using SourceIds = std::unordered_set<Uuid, LiveIdHash>;
using MonotonicInstant = std::chrono::steady_clock::time_point;

// A media command from another thread, addressed to one media source.
struct AddressedMediaCommand {
    Uuid source;
    MediaCommand command;
};

// How much a camera's pictures are wanted: level 0, 1 or 2, and when it was last 0.
struct CameraDemand {
    uint8_t level = 0;
    std::optional<MonotonicInstant> last_zero;
};

// When another part of the renderer last asked for a capture's picture, and when one came.
struct CapturePictureRequest {
    std::optional<MonotonicInstant> requested;
    std::optional<MonotonicInstant> delivered;
};

struct SourcePassState {
    uint64_t frame_counter = 0;
    SourceRuntimes runtimes;
    std::vector<Uuid> program_list;  // the program set of the last frame

    // Set by the renderer's owner between frames.
    SourceIds externally_shown;
    SourceIds kept_live;
    bool keep_all_live = false;
    SourceIds play_anyway;
    SourceIds prepare;
    SourceIds watched;
    SourceIds excluded;
    bool run_all = false;
    std::vector<Uuid> extra_views;
    bool no_refresh = false;

    std::unordered_map<Uuid, MonotonicInstant, LiveIdHash> shown_until;
    std::unordered_map<Uuid, MonotonicInstant, LiveIdHash> source_view_times;
    std::unordered_map<Uuid, CameraDemand, LiveIdHash> camera_demand;
    std::unordered_map<Uuid, CapturePictureRequest, LiveIdHash> capture_requests;
    // Media files the file watcher saw change; taken by every frame.
    std::unordered_set<std::string> changed_files;
    // Media commands sent by other threads; a channel without senders counts as empty.
    std::optional<Receiver<AddressedMediaCommand>> media_commands;

    RenderStats stats;
};

// The instant the source pass keeps its times at: a frame's Unix milliseconds on the monotonic
// clock's scale, so a time noted for one frame compares with a later frame's own instant.
inline MonotonicInstant frame_instant(int64_t frame_ms) {
    return MonotonicInstant(std::chrono::milliseconds(frame_ms));
}

// A single-source view (a source projector, a per-source recording) drew `source` for the frame
// at `frame_ms`, or asked to before it had a picture: the source pass runs it as shown for a
// second from then, though no scene on air holds it.
inline void note_source_view(SourcePassState& state, const Uuid& source, int64_t frame_ms) {
    state.source_view_times.insert_or_assign(source, frame_instant(frame_ms));
}

}  // namespace tandra::render
