#pragma once
// The media watcher of switchers in "media_end" mode: on every pass of the program clock it asks
// the media players whether the media a switcher shows has played to its end, and answers the
// `switch_source` commands that move those switchers on, and sends them.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"
#include "model/state/switcher_switching.h"

namespace tandra {

// One look at a media source's playback, as its player records it for each frame it draws.
struct MediaPlaybackStatus {
    bool ended = false;    // played out: the player reached the end of the media
    int64_t taken_ms = 0;  // Unix ms when the look was taken
    std::optional<double> length_s;  // the media's length, when the file states it
    uint64_t pass = 0;                // the pass through the media, 0 for the first
    int64_t pass_began_ms = 0;        // Unix ms when the current pass began
    bool playing = false;
    bool shown_on_air = false;  // on air, or about to be
    friend bool operator==(const MediaPlaybackStatus&, const MediaPlaybackStatus&) = default;
};

// The media players of the running studio, by source id.
class MediaPlaybackRegistry {
  public:
    virtual ~MediaPlaybackRegistry() = default;
    // Nothing when no player plays that source.
    virtual std::optional<MediaPlaybackStatus> playback_status(const Uuid& source) const = 0;
};

// How long a member must have been on show before its media's end counts, so that a status
// read before the switch (still saying "ended" for the member before) moves nothing.
inline constexpr int64_t media_end_settle_ms = 150;

// The label of the transaction that carries these commands.
inline constexpr std::string_view switcher_moves_label = "Switcher moved on";

// For every switcher in `on_air` (the ids of the sources the canvases' programs show), in key
// order, in "media_end" mode with at least two members whose member on show (followed through a
// mirror-like "source" link) has played to its end, in a look taken no sooner than 150 ms after it
// came on: a switch in the direction of its order at `now_ms`. Played to its end: media of a known,
// positive length, shown on air, and played out, or playing past its first pass in a pass that
// began once it was on show (a looping member has come round since it came on; one that came
// round before, while another member showed, has not ended for this turn).
std::vector<commands::SwitchSource> media_end_switch_commands(const ModelState& snapshot,
                                                           int64_t now_ms,
                                                           const MediaPlaybackRegistry& registry,
                                                           const IdSet& on_air);

// The live sources the members of the switchers in `on_air` show (a member's mirror-like "source"
// link followed), so that they keep running while a switcher may switch to them: media members are
// left out (they are started when shown), and so are kinds that are not live (pictures, texts).
IdSet switcher_live_members(const ModelState& snapshot, const IdSet& on_air);

// Sends the moves as one transaction labelled `switcher_moves_label`, from the core itself, and
// waits for it so moves are not queued behind each other; a refusal (a switcher deleted in the
// meantime) changes nothing and is not reported. No moves: nothing is sent.
void send_switcher_moves(const ModelClient& client, std::vector<commands::SwitchSource> moves);

}  // namespace tandra
