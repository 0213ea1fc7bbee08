#pragma once
// Going live: each destination of a request gets a stream of its own from a send group, one encode
// shared by every destination of the same canvas and encode settings, fed by the frame clock as a
// further destination's group and by the program mix. A destination that fails fails alone. The
// live list sits behind the lock "more", each group behind "group"; they are taken one at a time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/named_lock.h"
#include "json/value.h"
#include "live/destination_loss.h"
#include "live/live_destination.h"
#include "output/engine/outputs/sink_status.h"
#include "live/drain_workers.h"
#include "live/live_outputs.h"
#include "live/program_services.h"
#include "live/youtube_go_live.h"

namespace tandra::live {

// One encode and the clock's group that feeds it.
struct SendGroup {
    uint8_t canvas = 0;
    EncodeAsk ask{};
    std::shared_ptr<LinkedEncode> encode;
    std::shared_ptr<clock::GroupSlot> slot;
    std::weak_ptr<clock::ClockShared> clock;
    size_t destinations = 0;  // under the live list's lock
};

struct LiveDestination {
    DestinationRecord record;
    uint64_t output = 0;  // the stream's id in its group's encode
    std::shared_ptr<SendGroup> group;
    std::chrono::steady_clock::time_point started{};  // when its start was asked for
    // Raised to make the stream (a push or a WHIP publication) reconnect now; none: its sink
    // reconnects by itself only.
    std::shared_ptr<std::atomic<bool>> reconnect{};
    // Which of its key notes were made: `noted_live`, `noted_refused`.
    std::shared_ptr<std::atomic<uint8_t>> noted = std::make_shared<std::atomic<uint8_t>>(0);
    // The frames its stream dropped on the way to the server, and the note while it drops many.
    SharedDestinationLoss loss = make_destination_loss();
};

inline constexpr uint8_t noted_live = 1;
inline constexpr uint8_t noted_refused = 2;

// Told of a destination's stream key (its id and the key's fingerprint): the key went live, or
// the server refused it.
struct KeyNotes {
    std::function<void(const std::string& id, const std::string& fingerprint)> used{};
    std::function<void(const std::string& id, const std::string& fingerprint)> refused{};
};

// Whether a status's error says the server refused the stream (its key).
bool refused_the_stream(const std::optional<std::string>& error);

// A destination's new figures: the first time it is live its key is noted as used; the first
// time it is refused with "refused the stream" its key is noted as refused.
void live_health_update(const KeyNotes& notes, const LiveDestination& destination,
                        const StreamFigures& figures);

// The order a request's destinations are handled in: the streaming service first, then WHIP,
// then the rest, each kind in the request's order.
std::vector<size_t> handling_order(const std::vector<const json::Value*>& requests);

// A stopped destination whose stream still plays out its delay to the viewers.
struct DrainingEntry {
    std::string name;
    std::chrono::steady_clock::time_point ends{};  // when its delay has played out
    std::shared_ptr<StreamTail> tail;
    bool vertical = false;
    std::weak_ptr<clock::ClockShared> clock{};  // the clock its encode was fed by
};
using DrainingList = NamedLock<std::vector<DrainingEntry>>;

// Whether the studio is live or a stopped stream still plays out its delay: set when going live,
// cleared when a stop leaves nothing playing out and when the last delay has played out.
std::atomic<bool>& live_flag();
// Sets the live flag and tells its watcher (the stream-information poll, which only polls the
// platforms while the studio is live).
void set_live_flag(bool live);
// The one watcher of the live flag's changes, replacing the earlier one; empty: none.
void watch_live_flag(std::function<void(bool live)> watcher);

class LiveControl {
  public:
    NamedLock<std::vector<LiveDestination>> more{"more"};
    // Where `set_live_outputs` last said something goes out live.
    LiveOutputClocks output_clocks{"live outputs"};
    // Shared with the drain workers ("tandra-live-drain"), which take each entry off once its
    // stream has ended.
    std::shared_ptr<DrainingList> draining = std::make_shared<DrainingList>("draining");
    // The drain workers, joined within a bound when the control closes (`close_live_control`).
    std::unique_ptr<DrainWorkers> drains = std::make_unique<DrainWorkers>();
    // Reads a destination's stored stream key; none: keys only come in the records.
    StoredKey stored_key;
    // The key kept for a YouTube destination that sends with its own pasted key, read before
    // `stored_key` when its request carries none; empty: none is kept.
    std::function<std::optional<std::string>(const json::Value& request)> own_youtube_key;
    // Where the keys that went live or were refused are noted; none: nowhere.
    KeyNotes key_notes;
    // Told of each stream a destination gets, with the destination's name and the stream's status
    // feed, before the stream settles; none: nobody is.
    std::function<void(const std::string& name, output::SinkSubscription feed)> on_stream;
    // How long a new stream may take to go live or fail before the answer goes without it.
    std::chrono::milliseconds settle_bound{30000};
    // Starts a destination of kind "orbisk" over "quillet" (vertical: it asked for the vertical
    // canvas) and puts it on the live list itself; its result. Empty: such a destination is
    // refused as the record reader refuses every Orbisk destination.
    std::function<json::Value(LiveControl&, const ProgramServices&, const json::Value& destination,
                              bool vertical)>
        quillet_start;
    // Admits a destination of kind "orbisk" that sends over WHIP (every protocol but "quillet"):
    // the WHIP endpoint the service gave the signed-in account, or the text it is refused with.
    // Empty: such a destination is refused with "Sign in to Orbisk first.".
    std::function<std::expected<std::string, std::string>(LiveControl&, const json::Value& destination)>
        orbisk_whip_admit;
    // The YouTube destination work going live and stopping calls; empty steps are skipped.
    YouTubeSteps youtube;
};

// {"results":[...]} in request order, and "error" (the results' errors joined with "; ") when
// none started. The destinations are handled in `handling_order`.
json::Value go_live_list(LiveControl& live, const ProgramServices& services,
                         const json::Array& destinations);
// One destination's result, or its error object.
json::Value go_live_destination(LiveControl& live, const ProgramServices& services,
                                const json::Value& destination);
// Adds destinations to the running session: "already_live", "failed", "ok", "results",
// "started"; {"error":"not live"} when nothing is.
json::Value go_live_more(LiveControl& live, const ProgramServices& services,
                         const json::Array& destinations);

// Takes every destination out of the list, then stops each: {"canvases":[...]} with
// "stopping": true when some play out their delay, {"ok":true,"stopping":true} when nothing was
// live but an earlier stream plays out its delay, or {"error":"not live"}. With
// `let_delays_play_out` each destination with a stream delay keeps sending what its delay holds
// (it goes onto the draining list); without it the streams already playing out are cut short
// first and every stream ends at once.
json::Value live_stop(LiveControl& live, bool let_delays_play_out = false);
// Whether a stopped stream still plays out its delay.
bool is_draining(LiveControl& live);
// Ends every stream at once (a delay playing out too) and waits for the drain workers within
// `bound`; whether they all ended.
bool close_live_control(LiveControl& live, std::chrono::milliseconds bound);
// The renderer whose clock is `clock` is closing: a destination it feeds, or one playing out its
// delay from it, is ended (the log says so); whether there was one.
bool end_live_on_renderer_close(LiveControl& live, const clock::ClockShared& clock);
// The live controls of this process, held weakly, for a closing renderer to find what it feeds.
void enlist_live_control(const std::shared_ptr<LiveControl>& live);
// `end_live_on_renderer_close` on every enlisted live control; whether any ended a stream.
bool end_live_for_closing_renderer(const clock::ClockShared& clock);
// The renderer of `clock` can't be brought back: every stream it feeds, on every enlisted live
// control, is ended at once (a delay playing out from it too). The result as a text: "stopped "
// and the destinations' names, or "not live".
std::string stop_live_fed_by(const clock::ClockShared& clock);
// That destination's final status with "state": "stopped", or {"error":"not live"}.
json::Value live_stop_destination(LiveControl& live, std::string_view id);
// Asks every live destination's sink to reconnect now; how many took the request.
uint64_t live_reconnecting_count(LiveControl& live);
// Asks that destination's sink to reconnect now: {"destination","destination_id",
// "reconnecting":true}, or the error "\"<id>\" isn't live" (also when its stream has ended or
// was refused). A push drops its connection and connects again within its reconnect window.
json::Value live_reconnect_destination(LiveControl& live, std::string_view id);
// One live destination's status as `live_status` shows it, read from its group's encode; none
// when nothing runs there any more.
std::optional<json::Value> destination_status_now(const LiveDestination& destination);
// The first destination's status with "canvases" (every destination's), or null.
json::Value live_status(LiveControl& live);
// The live slots are the two canvases' live outputs, 0 the main and 1 the vertical: the first
// destination live on that canvas, its status as `live_status` shows it; none when nothing goes
// out live there.
std::optional<json::Value> live_slot_entry(LiveControl& live, uint8_t slot);
bool is_live(LiveControl& live);

}  // namespace tandra::live
