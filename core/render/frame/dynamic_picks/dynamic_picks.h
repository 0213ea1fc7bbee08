#pragma once
// A dynamic source shows the source its "source" property names, but switches to a new target
// only once that target is ready to show; until then it keeps the target it showed (or shows
// nothing the first time). The picks are rebuilt every tick from the collection's dynamic sources.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

// A "tandra.dynamic" source of the snapshot, in id order, with the source its "source"
// property references (none: no property, another value, or a reference to nothing).
struct DynamicSourceRow {
    Uuid id;
    std::optional<Uuid> target;
};

struct DynamicPickPorts {
    std::function<bool(const Uuid& source)> exists;
    std::function<bool(const Uuid& source)> ready_to_show;
    // Starts decoding an image source's picked file when it has no picture yet.
    std::function<void(const Uuid& source)> ensure_image_picture;
};

struct DynamicPicks {
    std::map<Uuid, std::optional<Uuid>> picks;
    std::set<Uuid> waiting;  // targets wanted and not ready yet
};

// Once a tick, before the picks are applied to the frame's snapshot.
void compute_dynamic_picks(DynamicPicks& state, std::span<const DynamicSourceRow> sources,
                           const DynamicPickPorts& ports);

// What a dynamic source's "source" property holds in the snapshot, when it is there at all.
struct PickedProperty {
    bool is_source_reference = false;  // a node reference to some source
    std::optional<Uuid> source;        // with it: the source referenced
};

struct PickChange {
    Uuid dynamic_source;
    std::optional<Uuid> pick;  // none: a reference to nothing
    friend bool operator==(const PickChange&, const PickChange&) = default;
};

// The "source" properties to set so the snapshot shows the picks: a reference that names another
// source (or one with no pick) is set; a missing or other value only when there is a pick.
// Dynamic sources no longer in the snapshot (`present` false) are skipped. Empty: the snapshot
// already agrees.
std::vector<PickChange> dynamic_pick_changes(
    const DynamicPicks& state, const std::function<bool(const Uuid&)>& present,
    const std::function<std::optional<PickedProperty>(const Uuid&)>& property);

// What readiness reads of one source and the renderer.
struct ReadinessFacts {
    bool in_snapshot = true;
    std::string type_id;
    // "tandra.image": the file it shows now, and whether the still store holds it.
    std::optional<std::string> image_file;
    bool still_held = false;
    // The live record and, for media, its player.
    bool has_live_record = false;
    bool has_picture = false;
    bool player_unloaded = false;
    bool played_out = false;
    uint64_t play_count = 0;
    bool repeat_mark = false;
    bool end_mark = false;
    bool show_anyway_mark = false;
    bool hold_mark = false;
    std::optional<bool> clear_when_done;         // when the property is a boolean
    std::optional<bool> obs_clear_on_media_end;  // from "obs_settings", when it holds one
    std::optional<bool> restart_when_shown;      // when the property is a boolean
    bool live_kind = false;                      // a kind of source delivered continuously
};

// Whether the renderer can show the source now without a hole.
bool source_ready_to_show(const ReadinessFacts& facts);

}  // namespace tandra::render
