#pragma once
// The per-frame source pass: once for every canvas drawn (and every stinger frame), before the
// layers are drawn, every live source of the collection in use gets its runtime record and its
// kind's step; records of sources that left the collection, or are no longer in use, go.
//
// The collection reaches the pass as plain records and through the services below, which the
// canvas renderer fills from its model snapshot: the pass itself knows no model type.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "render/frame/source_pass/source_kinds.h"
#include "render/frame/source_pass/source_pass_state.h"
#include "render/frame/source_pass/source_sets.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

// One source of the collection as the pass reads it.
struct PassSource {
    Uuid id;
    std::string type_id;
    std::string name;
    std::optional<std::string> alpha;  // the "alpha" property when it is a text
};

struct SourcePassInput {
    std::vector<PassSource> sources;  // in any order; walked in the byte order of their ids
    SourceIds scene_ids;
};

struct VisibleSourceSets {
    SourceIds program;
    SourceIds other_views;
};

using MediaEvents = std::unordered_map<Uuid, std::vector<MediaCommand>, LiveIdHash>;

// What a kind's step gets for one source.
struct SourceStepCall {
    SourceStep step;
    const PassSource& source;
    SourceRuntime& runtime;
    LiveRecord& live;  // the picture, its alpha mode and the status text
    const FrameSourceSets& sets;
    const MediaEvents& media_events;
    SourcePassState& state;
    int64_t now_ms;
};

struct SourcePassServices {
    // The sources the frame's program view draws, and those only the other views draw.
    std::function<VisibleSourceSets(const Uuid& walk_context, int64_t now_ms)> find_visible_sources;
    // What the main canvas's program scene draws at the current wall-clock time.
    std::function<SourceIds(const Uuid& walk_context)> capture_frame_now;
    std::function<void(const SourceIds& sources, int64_t now_ms)> prepare_clip_walls;
    std::function<std::vector<ReferencedList>()> referenced_source_lists;
    std::function<SourceIds(const std::vector<Uuid>&)> expand_scene_ids;
    std::function<SourceIds()> used_source_ids;
    std::function<void(const Uuid& source)> release_device_session;
    std::function<void(const SourceIds& existing)> prune_media_registry;
    // Opens the item again from its start in the background, replacing an open under way.
    std::function<void(const PassSource& source, SourceRuntime& runtime, uint32_t item)>
        reopen_media_item;
    // Decides the device owners among the used cameras; gives the cameras that share another's.
    std::function<SourceIds(const FrameSourceSets& sets, SourcePassState& state)>
        camera_ownership;
    std::function<void(SourceStepCall& call)> run_kind_step;
    std::function<void(std::string_view line)> log;  // standard error when empty
    std::function<StatsClock::time_point()> clock;    // steady clock when empty
};

// `live` is the renderer's live records (the picture stores' map): one per runtime, made and
// dropped with it.
void update_sources_for_frame(SourcePassState& state, LiveRecords& live,
                              const SourcePassInput& input, const SourcePassServices& services,
                              const Uuid& walk_context, int64_t now_ms, bool for_stinger);

// The frame's wall-clock time from the system's 100-ns ticks since 1601: Unix milliseconds, 0
// for a clock before 1970.
int64_t unix_ms_from_file_time(uint64_t ticks);

}  // namespace tandra::render
