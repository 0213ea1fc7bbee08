#include "live/live_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "base/thread.h"

#include "json/write.h"
#include "answers/plain/entry_orders.h"
#include "audio/planning/audio_routing_answer.h"
#include "live/audio_tracks.h"
#include "live/end_calls.h"
#include "live/first_picture.h"
#include "live/handle_output.h"
#include "live/program_drawing.h"
#include "output/control/recording_stop.h"
#include "output/output_replies.h"

namespace tandra::live {

namespace {

using output::error_reply;

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(nullptr);
}

json::Value finite_or_null(std::optional<double> value) {
    return value && std::isfinite(*value) ? json::Value(*value) : json::Value(nullptr);
}

json::Value optional_number(const std::optional<uint64_t>& value) {
    return value ? json::Value(*value) : json::Value(nullptr);
}

// The pictures a stream dropped on the way to its server: those its writer dropped, and those its
// lane couldn't take before the writer saw them; none while neither is counted.
std::optional<uint64_t> stream_frames_dropped(const StreamFigures& stream) {
    if (!stream.frames_dropped && stream.lane_frames_dropped == 0) {
        return std::nullopt;
    }
    return stream.frames_dropped.value_or(0) + stream.lane_frames_dropped;
}

json::Value destination_status(const LiveDestination& destination,
                               const std::optional<StreamFigures>& stream) {
    const DestinationRecord& record = destination.record;
    json::Object status;
    status["audio_tracks"] = name_display_list(audio_track_pairs(record.audio_tracks));
    status["canvas"] = json::Value(record.vertical ? "vertical" : "main");
    status["destination"] = json::Value(record.name);
    status["destination_id"] = json::Value(record.id);
    status["protocol"] = json::Value(record.protocol);
    status["ingest"] = json::Value(record.ingest);
    status["delay_secs"] = json::Value(uint64_t{record.delay_secs});
    // How long it has been live: from its first picture sent, which can come long after the
    // start was asked for; said with when that was.
    const std::optional<std::chrono::steady_clock::time_point> first =
        stream ? stream->first_picture_at : std::nullopt;
    status["seconds"] = json::Value(
        first ? static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::steady_clock::now() - *first)
                                          .count())
              : uint64_t{0});
    put_first_picture(status, first_picture(first, destination.started));
    if (stream) {
        status["state"] = json::Value(stream->state);
        status["error"] = optional_text(stream->error);
        status["note"] = optional_text(stream->note);
        status["network"] = optional_text(stream->network);
        status["network_note"] = optional_text(stream->network_note);
        if (stream->ingest) {
            status["ingest"] = json::Value(*stream->ingest);  // the one the connection uses now
        }
        status["rtt_ms"] = finite_or_null(stream->rtt_ms);
        status["fps"] = finite_or_null(stream->fps);
        status["loss"] = finite_or_null(stream->loss ? std::optional<double>(*stream->loss)
                                                     : std::nullopt);
        status["estimate_bps"] = optional_number(stream->estimate_bps);
        status["send_bps"] = optional_number(stream->send_bps);
        status["bytes"] = json::Value(stream->bytes);
        status["video_frames"] = json::Value(stream->video_frames);
        status["dropped"] = json::Value(stream->dropped);
        status["start_dropped"] = json::Value(stream->start_dropped);
        status["keyframe_requests"] = json::Value(stream->keyframe_requests);
        status["reconnects"] = json::Value(uint64_t{stream->reconnects});
        status["reconnect_attempt"] = json::Value(uint64_t{stream->reconnect_attempt});
        status["active_tracks"] = json::Value(uint64_t{stream->active_tracks});
        status["went_live"] = json::Value(stream->went_live);
        status["frames_published"] = optional_number(stream->frames_published);
        status["frames_dropped"] = optional_number(stream_frames_dropped(*stream));
        status["sound_dropped"] = optional_number(stream->sound_dropped);
        json::Array rungs;
        for (const bool active : stream->rungs_active) {
            rungs.emplace_back(active);
        }
        status["rungs_active"] = json::Value(std::move(rungs));
        status["trouble"] = optional_text(stream->trouble);
        status["publish_rejects"] = json::Value(stream->publish_rejects);
        status["sessions"] = json::Value(uint64_t{stream->sessions});
        status["single_quality"] = json::Value(stream->single_quality);
        status["delay_held_bytes"] = optional_number(stream->delay_held_bytes);
        status["delay_starts_in"] =
            stream->delay_starts_in_ms
                ? json::Value((*stream->delay_starts_in_ms + 999) / 1000)
                : json::Value(nullptr);
        status["key_refused"] =
            json::Value(stream->state == "refused" && refused_the_stream(stream->error));
    } else {
        status["state"] = json::Value("stopped");
    }
    // What its stream dropped counts for the whole run, also once the stream is gone.
    DestinationLossReading network;
    if (destination.loss) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        network = destination_loss_step(
            *destination.loss->strict(), now,
            stream ? std::optional<uint64_t>(stream->video_frames) : std::nullopt,
            stream ? stream_frames_dropped(*stream) : std::nullopt,
            destination.group ? destination_loss_span(destination.group->ask)
                              : std::chrono::nanoseconds::zero());
    } else if (stream) {
        network.frames_dropped = stream_frames_dropped(*stream).value_or(0);
    }
    uint64_t lost = network.frames_dropped;
    std::vector<std::string> notes;
    if (destination.group && destination.group->encode) {
        const EncodeFigures encode = linked_figures(*destination.group->encode);
        // The encode's lost pictures the stream never got: a dropped one whose place the held
        // picture took went out, and counts only if it is dropped on the way to the server.
        lost += encode.unsent;
        status["encoder_lost"] = json::Value(encode.unsent);
        // Of those, the frames the program didn't draw in time, and the rate it reached.
        status["not_drawn"] = json::Value(encode.not_drawn);
        status["canvas_fps"] = finite_or_null(encode.canvas_fps);
        // The frames the program didn't draw whose place the held picture took: the stream's
        // time line is whole, but its viewers saw the picture stand still.
        status["not_drawn_held"] = json::Value(encode.not_drawn_held);
        // The 10 ms blocks of its sound the mixer filled with silence for a source that was late.
        status["audio_filled"] = json::Value(encode.audio_filled);
        const EncodeAsk& ask = destination.group->ask;
        const double rate = static_cast<double>(ask.fps_num) /
                            static_cast<double>(std::max<uint32_t>(ask.fps_den, 1));
        status["encoder_fps"] = json::Value(rate);
        if (encode.lost_note) {
            notes.push_back(*encode.lost_note);
        }
        if (destination.loss) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            if (std::optional<std::string> canvas =
                    canvas_loss_step(*destination.loss->strict(), now, encode.frames,
                                     encode.not_drawn + encode.not_drawn_held, rate)) {
                notes.push_back(*canvas);
            }
        }
        status["encoder"] = json::Value(encode.encoder);
        status["encoder_frames"] = json::Value(encode.frames);
        status["encoder_dropped"] = json::Value(encode.dropped);
        status["encoder_skipped"] = json::Value(encode.skipped);
        status["encoder_repeated"] = json::Value(encode.repeated);
        status["encoder_restarts"] = json::Value(encode.encoder_restarts);
        status["encoder_note"] = optional_text(encode.encoder_note);
        status["encoder_error"] = optional_text(encode.error);
        status["encoder_stalled"] = optional_text(encode.stalled);
        status["encoder_fell_back_from"] = optional_text(encode.fell_back_from);
        status["encoder_skipped_hardware"] = optional_text(encode.skipped_hardware);
    }
    if (network.note) {
        notes.push_back(*network.note);
    }
    // The note names the destination: "Twitch: the encoder skipped 15.0% of frames".
    std::string note;
    for (const std::string& one : notes) {
        note += (note.empty() ? record.name + ": " : std::string("; ")) + one;
    }
    status["lost_note"] = note.empty() ? json::Value(nullptr) : json::Value(note);
    // Every frame its viewers lost: on the way out of the encoder and on the way to the server.
    status["lost_frames"] = json::Value(lost);
    return json::Value(std::move(status));
}

clock::GroupSlot* group_slot(SendGroup& group) { return group.slot.get(); }

// The clock hands the group's encode no more pictures.
void take_off_clock(SendGroup& group) {
    if (std::shared_ptr<clock::ClockShared> shared = group.clock.lock()) {
        auto more = shared->more.strict();
        std::erase_if(*more, [&](const clock::MoreGroup& entry) { return entry.group == group.slot; });
    }
    if (clock::GroupSlot* slot = group_slot(group)) {
        slot->strict()->reset();
    }
}

// Takes the group off the clock, then ends its encode.
void retire_group(SendGroup& group) {
    take_off_clock(group);
    if (group.encode) {
        (void)finish_linked(*group.encode);
    }
}

std::shared_ptr<SendGroup> start_group(const ProgramServices& services,
                                       const DestinationRecord& record,
                                       const LiveCanvasInfo& canvas, std::string& error) {
    Result<std::shared_ptr<LinkedEncode>> encode =
        start_linked_encode(record.ask, {}, services.engine);
    if (!encode) {
        error = encode.error().message;
        return nullptr;
    }
    auto group = std::make_shared<SendGroup>();
    group->canvas = record.vertical ? output::vertical_canvas : output::main_canvas;
    group->ask = record.ask;
    group->encode = std::move(*encode);
    group->clock = services.clock;
    group->slot = std::make_shared<clock::GroupSlot>("group");
    clock::EncodeGroup feed;
    feed.encoder = std::make_shared<HandlePort>(group->encode);
    feed.width = record.ask.width;
    feed.height = record.ask.height;
    feed.divisor = canvas.frame_step;
    *group->slot->strict() = std::move(feed);
    services.clock->more.strict()->push_back(clock::MoreGroup{group->canvas, group->slot});
    return group;
}

// The VOD-safe mix of the collection as it stands: {"empty","excluded","identical","sources"}.
json::Value vod_mix_now(const ModelState& model) {
    const json::Value plan = audio_routing_value(model, false);
    const json::Value* mix = plan.find("twitch_vod");
    return mix != nullptr ? *mix : json::Value(nullptr);
}

json::Value started_result(const LiveDestination& destination) {
    const DestinationRecord& record = destination.record;
    const EncodeFigures encode = linked_figures(*destination.group->encode);
    json::Object plan{
        {"allowed", json::Value(true)},
        {"apple_tier", json::Value(nullptr)},
        {"budget", json::Value(nullptr)},
        {"cpu_percent", json::Value(nullptr)},
        {"encoder_family", json::Value(encode.encoder == "x264" ? "software" : "hardware")},
        {"load_ceiling", json::Value(nullptr)},
        {"other_encodes", json::Value(uint64_t{0})},
        {"session_ceiling", json::Value(nullptr)},
        {"wanted", json::Value(record.ask.encoder ? *record.ask.encoder : "automatic")},
        {"why", json::Value("")},
    };
    json::Array sent;
    for (std::string& name : audio_track_names(record.audio_tracks)) {
        sent.emplace_back(std::move(name));
    }
    return json::Value(json::Object{
        {"audio_mix", json::Value(record.vod_safe ? "vod_safe" : "full")},
        {"audio_sent", json::Value(std::move(sent))},
        {"canvas", json::Value(record.vertical ? "vertical" : "main")},
        {"destination", json::Value(record.name)},
        {"destination_id", json::Value(record.id)},
        {"encoder", json::Value(encode.encoder)},
        {"height", json::Value(uint64_t{record.ask.height})},
        {"kbps", json::Value(uint64_t{record.ask.kbps})},
        {"ok", json::Value(true)},
        {"plan", json::Value(std::move(plan))},
        {"protocol", json::Value(record.protocol)},
        {"rungs", json::Value(json::Array{})},
        {"vod_mix", record.vod_mix ? *record.vod_mix : json::Value(nullptr)},
        {"width", json::Value(uint64_t{record.ask.width})},
    });
}

bool is_orbisk(const json::Value& request) {
    const json::Value* kind = request.is_object() ? request.find("kind") : nullptr;
    return kind && kind->if_string() && *kind->if_string() == "orbisk";
}

// Tells the service once that an admitted Orbisk stream has ended, unless it went on air.
class AdmittedOrbisk {
  public:
    AdmittedOrbisk() = default;
    AdmittedOrbisk(const AdmittedOrbisk&) = delete;
    AdmittedOrbisk& operator=(const AdmittedOrbisk&) = delete;
    ~AdmittedOrbisk() {
        if (admitted_) {
            end_service_stream("whip");
        }
    }
    void admitted() { admitted_ = true; }
    void on_air() { admitted_ = false; }

  private:
    bool admitted_ = false;
};

bool is_orbisk_over_quillet(const json::Value& request) {
    const json::Value* kind = request.is_object() ? request.find("kind") : nullptr;
    const json::Value* protocol = request.is_object() ? request.find("protocol") : nullptr;
    return kind && protocol && kind->if_string() && protocol->if_string() &&
           *kind->if_string() == "orbisk" && *protocol->if_string() == "quillet";
}

json::Value refusal_result(const json::Value& request, const DestinationRefusal& refusal) {
    json::Object result{{"error", json::Value(refusal.error)}};
    if (refusal.needs_key) {
        result["needs_key"] = json::Value(true);
        for (const char* member : {"dest", "name"}) {
            if (const json::Value* copied = request.find(member)) {
                result[member] = *copied;
            }
        }
    }
    return json::Value(std::move(result));
}

// Whole seconds until the last delay on the draining list has played out, rounded up; none when
// nothing plays out.
std::optional<uint64_t> draining_seconds_left(LiveControl& live) {
    auto draining = live.draining->strict();
    if (draining->empty()) {
        return std::nullopt;
    }
    const auto now = std::chrono::steady_clock::now();
    auto last = now;
    for (const DrainingEntry& entry : *draining) {
        last = std::max(last, entry.ends);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(last - now).count();
    return static_cast<uint64_t>((left + 999) / 1000);
}

std::string still_playing_out_text(uint64_t seconds) {
    return "The last stream is still playing out its delay (" + std::to_string(seconds) +
           " s left). End it now, or go live once it has.";
}

// Waits on "tandra-live-drain" until the tail has ended (given up 30 s past its delay), then
// takes its entry off the list; the live flag falls when nothing is live or playing out any more.
// Asked to stop (the control closes), it cuts the tail short and waits for it to end.
// A new session can't start while a delay plays out, so an empty list means nothing is on air.
// A stream to the streaming service tells it of its end once it has played out.
void start_drain_worker(DrainWorkers& workers, std::shared_ptr<DrainingList> draining,
                        std::shared_ptr<StreamTail> tail, std::string name, uint32_t delay_secs,
                        std::optional<std::string> end_notice_protocol) {
    DrainJob job;
    job.name = std::move(name);
    job.delay_secs = delay_secs;
    job.ended = [tail] { return tail_ended(*tail); };
    job.cut_short = [tail] { cut_tail_short(*tail); };
    if (end_notice_protocol) {
        job.end_notice = [protocol = std::move(*end_notice_protocol)] {
            end_service_stream(protocol);
        };
    }
    job.take_off_list = [draining, tail] {
        auto list = draining->strict();
        std::erase_if(*list, [&](const DrainingEntry& entry) { return entry.tail == tail; });
        return list->empty();
    };
    // Without a worker the entry stays until a stop cuts it short and the status reads it ended.
    (void)workers.start([job = std::move(job)](std::stop_token stop) {
        run_drain(job, steady_drain_clock(), std::move(stop), [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
        });
    });
}

// Entries whose stream has ended, taken off the list (for a list no worker tends).
void forget_ended_tails(DrainingList& draining) {
    auto list = draining.strict();
    std::erase_if(*list, [](const DrainingEntry& entry) { return !entry.tail || tail_ended(*entry.tail); });
}

// One request's destinations started beside what is live already; the results in order, and
// the destinations that went live appended to the list.
std::vector<json::Value> start_destinations(LiveControl& live, const ProgramServices& services,
                                            const std::vector<const json::Value*>& requests) {
    // How late each destination begins counts from the moment it was asked for.
    const auto asked_at = std::chrono::steady_clock::now();
    std::vector<json::Value> results(requests.size(), json::Value(nullptr));
    std::vector<std::optional<LiveDestination>> pending(requests.size());
    if (Result<void> drawn = draw_for_output(services); !drawn) {
        for (json::Value& result : results) {
            result = error_reply(drawn.error().message);
        }
        return results;
    }
    // A new session waits for the last one's delay to play out (or to be ended now).
    if (!is_live(live)) {
        forget_ended_tails(*live.draining);
        if (std::optional<uint64_t> left = draining_seconds_left(live)) {
            for (json::Value& result : results) {
                result = error_reply(still_playing_out_text(*left));
            }
            return results;
        }
    }
    std::vector<std::shared_ptr<SendGroup>> groups;
    std::vector<std::string> youtube_live;  // the live YouTube destinations, the live one first
    {
        auto list = live.more.strict();
        for (const LiveDestination& on_air : *list) {
            if (std::ranges::find(groups, on_air.group) == groups.end()) {
                groups.push_back(on_air.group);
            }
            if (on_air.record.platform == "youtube") {
                youtube_live.push_back(on_air.record.id);
            }
        }
    }
    std::vector<std::string> youtube_ids = youtube_live;
    for (const json::Value* request : requests) {
        if (is_youtube_request(*request)) {
            youtube_ids.push_back(destination_identifier(*request));
        }
    }
    YouTubeStart youtube(live.youtube, std::move(youtube_ids));
    const size_t groups_before = groups.size();
    const std::vector<size_t> order = handling_order(requests);
    for (const size_t i : order) {
        const json::Value& asked = *requests[i];
        const bool vertical = asked.is_object() && asked.find("canvas") != nullptr &&
                              asked.find("canvas")->if_string() != nullptr &&
                              *asked.find("canvas")->if_string() == "vertical";
        if (live.quillet_start && is_orbisk_over_quillet(asked)) {
            results[i] = live.quillet_start(live, services, asked, vertical);
            if (results[i].find("ok") != nullptr) {
                set_live_flag(true);
            }
            continue;
        }
        Result<LiveCanvasInfo> canvas = live_canvas_info(*services.model, vertical);
        if (!canvas) {
            results[i] = error_reply(canvas.error().message);
            continue;
        }
        // Orbisk over WHIP publishes where its admission says; a start that fails after it tells
        // the service the stream has ended.
        std::optional<std::string> orbisk_whip;
        AdmittedOrbisk admitted;
        if (is_orbisk(asked) && !is_orbisk_over_quillet(asked) && live.orbisk_whip_admit) {
            std::expected<std::string, std::string> address = live.orbisk_whip_admit(live, asked);
            if (!address) {
                results[i] = error_reply(address.error());
                continue;
            }
            orbisk_whip = std::move(*address);
            admitted.admitted();
        }
        const bool on_youtube = is_youtube_request(asked);
        // A pasted YouTube key kept for the destination goes in as if the request carried it.
        json::Value keyed;
        if (on_youtube && sends_own_youtube_key(asked) && live.own_youtube_key &&
            destination_stream_key(asked, {}).empty()) {
            if (std::optional<std::string> kept = live.own_youtube_key(asked)) {
                keyed = asked;
                (*keyed.if_object())["key"] = json::Value(*kept);
            }
        }
        const json::Value& request = keyed.is_object() ? keyed : asked;
        if (on_youtube) {
            if (auto refused = youtube.before(destination_identifier(request), request)) {
                results[i] = error_reply(*refused);
                continue;
            }
        }
        auto record = read_destination(request, *canvas, live.stored_key, orbisk_whip);
        if (!record) {
            results[i] = refusal_result(request, record.error());
            continue;
        }
        if (on_youtube) {
            const std::string key = destination_stream_key(request, live.stored_key);
            if (auto refused = youtube.prepared(record->id, request, key)) {
                results[i] = error_reply(*refused);
                continue;
            }
        }
        if (record->vod_track_choice) {
            settle_vod_track(*record, vod_mix_now(*services.model));
        }
        // The encode ask holds the sound too: a destination shares an encode only with those
        // that send the same tracks.
        const uint8_t code = record->vertical ? output::vertical_canvas : output::main_canvas;
        auto group = std::ranges::find_if(groups, [&](const std::shared_ptr<SendGroup>& g) {
            return g->canvas == code && g->ask == record->ask && !linked_finished(*g->encode);
        });
        std::shared_ptr<SendGroup> chosen;
        if (group != groups.end()) {
            chosen = *group;
        } else {
            std::string error;
            chosen = start_group(services, *record, *canvas, error);
            if (!chosen) {
                results[i] = error_reply(error);
                continue;
            }
            groups.push_back(chosen);
        }
        auto reconnect = std::make_shared<std::atomic<bool>>(false);
        if (record->whip) {
            record->whip->reconnect = reconnect;
        }
        StreamAsk stream = stream_ask(*record);
        if (!record->whip) {
            stream.reconnect = reconnect;
        }
        Result<uint64_t> output = add_linked_stream(*chosen->encode, stream);
        if (!output) {
            results[i] = error_reply(record->name + ": " + output.error().message);
            continue;
        }
        if (live.on_stream) {
            if (auto feed = subscribe_linked_stream(*chosen->encode, *output)) {
                live.on_stream(record->name, std::move(*feed));
            }
        }
        pending[i] = LiveDestination{std::move(*record), *output, chosen, asked_at,
                                     std::move(reconnect)};
        admitted.on_air();  // from here its settling decides
    }
    // Every stream connects at once; each answer waits for its own.
    for (const size_t i : order) {
        if (!pending[i]) {
            continue;
        }
        LiveDestination& destination = *pending[i];
        std::optional<StreamFigures> settled =
            wait_stream_settled(*destination.group->encode, destination.output, live.settle_bound);
        if (settled) {
            live_health_update(live.key_notes, destination, *settled);
        }
        const bool failed = !settled || settled->state == "failed" ||
                            settled->state == "refused" || settled->state == "stopped";
        if (failed) {
            StreamFigures last = remove_linked_stream(*destination.group->encode, destination.output);
            const std::optional<std::string> why = settled && settled->error ? settled->error
                                                                             : last.error;
            results[i] = error_reply(destination.record.name + ": " +
                                     why.value_or("the stream ended before it went live"));
            if (destination.record.end_notice) {
                end_service_stream(destination.record.protocol);
            }
            pending[i].reset();
            continue;
        }
        results[i] = started_result(destination);
    }
    // The first YouTube destination live is the one whose chat follows its broadcast.
    for (const size_t i : order) {
        if (pending[i] && pending[i]->record.platform == "youtube") {
            youtube_live.push_back(pending[i]->record.id);
        }
    }
    youtube_live_now(live.youtube, youtube_live);
    for (const size_t i : order) {
        if (!is_youtube_request(*requests[i])) {
            continue;
        }
        if (pending[i]) {
            const std::string& id = pending[i]->record.id;
            youtube.started(id, results[i], id == youtube_live.front());
        } else {
            youtube.failed(destination_identifier(*requests[i]));
        }
    }
    bool on_air = false;
    {
        auto list = live.more.strict();
        for (std::optional<LiveDestination>& destination : pending) {
            if (destination) {
                ++destination->group->destinations;
                list->push_back(std::move(*destination));
            }
        }
        on_air = !list->empty();
    }
    set_live_outputs(live);
    if (on_air) {
        set_live_flag(true);
    }
    // A group this request started that kept no destination ends.
    for (size_t g = groups_before; g < groups.size(); ++g) {
        bool used = false;
        {
            auto list = live.more.strict();
            used = groups[g]->destinations > 0;
        }
        if (!used) {
            retire_group(*groups[g]);
        }
    }
    return results;
}

json::Value joined_errors(const std::vector<json::Value>& results, bool& any_started) {
    std::string joined;
    any_started = false;
    for (const json::Value& result : results) {
        if (result.find("ok") != nullptr) {
            any_started = true;
        } else if (const json::Value* error = result.find("error")) {
            if (const std::string* text = error->if_string()) {
                joined += (joined.empty() ? "" : "; ") + *text;
            }
        }
    }
    return json::Value(joined);
}

// How the streams of groups that ended with them ended, by group and output id.
using EndedStreams = std::map<std::pair<const SendGroup*, uint64_t>, PlayingOut>;

// Ends the encodes of the groups that the taken destinations leave with none: each with its
// streams still on it, so the pictures its encoder still holds reach them before they end. A
// stream's delay plays out when `let_delays_play_out` and it has one, else it is given up.
EndedStreams end_emptied_groups(LiveControl& live, const std::vector<LiveDestination>& taken,
                                bool let_delays_play_out) {
    std::vector<std::shared_ptr<SendGroup>> emptied;
    {
        auto list = live.more.strict();
        for (const LiveDestination& destination : taken) {
            if (destination.group && destination.group->encode &&
                destination.group->destinations == 0 &&
                std::ranges::find(emptied, destination.group) == emptied.end()) {
                emptied.push_back(destination.group);
            }
        }
    }
    EndedStreams ended;
    for (const std::shared_ptr<SendGroup>& group : emptied) {
        std::vector<StreamEnd> ends;
        for (const LiveDestination& destination : taken) {
            if (destination.group == group) {
                ends.push_back(StreamEnd{destination.output, let_delays_play_out &&
                                                                 destination.record.delay_secs != 0});
            }
        }
        take_off_clock(*group);
        std::vector<PlayingOut> outs = finish_linked_with_streams(*group->encode, ends);
        for (size_t i = 0; i < ends.size() && i < outs.size(); ++i) {
            ended[{group.get(), ends[i].id}] = std::move(outs[i]);
        }
    }
    return ended;
}

const PlayingOut* ended_stream(const EndedStreams& ended, const LiveDestination& destination) {
    auto found = ended.find({destination.group.get(), destination.output});
    return found != ended.end() ? &found->second : nullptr;
}

// Ends one destination taken off the list: its stream (unless its group's end ended it, as
// `ended` tells), and its group when it was the last; a stream to the streaming service tells it
// of its end.
json::Value end_destination(LiveDestination destination, const EndedStreams& ended = {}) {
    const PlayingOut* drained = ended_stream(ended, destination);
    // A stream whose group goes on gets the pictures its encoder still holds before it ends.
    const StreamFigures last =
        drained ? drained->last
                : retire_linked_stream(*destination.group->encode, destination.output);
    if (destination.record.end_notice) {
        end_service_stream(destination.record.protocol);
    }
    json::Value status = destination_status(destination, last);
    if (json::Object* members = status.if_object()) {
        (*members)["state"] = json::Value(last.state == "failed" ? "failed" : "stopped");
    }
    return status;
}

// The count is read under the live list's lock, so a start that just joined a group keeps it.
void end_unused_groups(LiveControl& live, std::vector<std::shared_ptr<SendGroup>> groups) {
    for (const std::shared_ptr<SendGroup>& group : groups) {
        bool unused = false;
        {
            auto list = live.more.strict();
            unused = group->destinations == 0;
        }
        if (unused) {
            retire_group(*group);
        }
    }
}

}  // namespace

bool is_live(LiveControl& live) { return !live.more.strict()->empty(); }

bool refused_the_stream(const std::optional<std::string>& error) {
    return error && error->find("refused the stream") != std::string::npos;
}

void live_health_update(const KeyNotes& notes, const LiveDestination& destination,
                        const StreamFigures& figures) {
    const std::string& fingerprint = destination.record.key_fingerprint;
    if (fingerprint.empty() || !destination.noted) {
        return;
    }
    const auto first_time = [&](uint8_t bit) {
        return (destination.noted->fetch_or(bit) & bit) == 0;
    };
    if (figures.state == "live" && first_time(noted_live)) {
        if (notes.used) {
            notes.used(destination.record.id, fingerprint);
        }
    } else if (figures.state == "refused" && refused_the_stream(figures.error) &&
               first_time(noted_refused)) {
        if (notes.refused) {
            notes.refused(destination.record.id, fingerprint);
        }
    }
}

std::vector<size_t> handling_order(const std::vector<const json::Value*>& requests) {
    std::vector<size_t> order(requests.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::ranges::stable_sort(order, [&](size_t a, size_t b) {
        return destination_rank(*requests[a]) < destination_rank(*requests[b]);
    });
    return order;
}

json::Value go_live_list(LiveControl& live, const ProgramServices& services,
                         const json::Array& destinations) {
    std::vector<const json::Value*> requests;
    for (const json::Value& destination : destinations) {
        requests.push_back(&destination);
    }
    std::vector<json::Value> results = start_destinations(live, services, requests);
    bool any_started = false;
    json::Value errors = joined_errors(results, any_started);
    json::Object answer{{"results", json::Value(json::Array(results.begin(), results.end()))}};
    if (!any_started) {
        answer["error"] = std::move(errors);
    }
    output::notify_remote_control(*services.clock);
    return json::Value(std::move(answer));
}

json::Value go_live_destination(LiveControl& live, const ProgramServices& services,
                                const json::Value& destination) {
    std::vector<json::Value> results = start_destinations(live, services, {&destination});
    output::notify_remote_control(*services.clock);
    return std::move(results.front());
}

json::Value go_live_more(LiveControl& live, const ProgramServices& services,
                         const json::Array& destinations) {
    std::vector<std::string> live_ids;
    {
        auto list = live.more.strict();
        for (const LiveDestination& destination : *list) {
            live_ids.push_back(destination.record.id);
        }
    }
    if (live_ids.empty()) {
        forget_ended_tails(*live.draining);
        return error_reply(draining_seconds_left(live) ? "The stream is ending (its delay is playing out)."
                                                       : "not live");
    }
    json::Array already;
    std::vector<const json::Value*> requests;
    std::vector<size_t> positions;
    std::vector<json::Value> results(destinations.size(), json::Value(nullptr));
    for (size_t i = 0; i < destinations.size(); ++i) {
        const std::string id = destination_identifier(destinations[i]);
        if (std::ranges::find(live_ids, id) != live_ids.end()) {
            already.emplace_back(id);
            results[i] = json::Value(json::Object{{"already_live", json::Value(true)},
                                                  {"destination_id", json::Value(id)},
                                                  {"ok", json::Value(true)}});
            continue;
        }
        requests.push_back(&destinations[i]);
        positions.push_back(i);
    }
    std::vector<json::Value> started_results = start_destinations(live, services, requests);
    json::Array started;
    json::Object failed;
    for (size_t k = 0; k < positions.size(); ++k) {
        const json::Value& result = started_results[k];
        const std::string id = destination_identifier(*requests[k]);
        if (result.find("ok") != nullptr) {
            started.emplace_back(id);
        } else {
            const json::Value* error = result.find("error");
            failed[id] = error != nullptr ? *error : json::Value("not started");
        }
        results[positions[k]] = result.is_null() ? error_reply("not started") : result;
    }
    output::notify_remote_control(*services.clock);
    return json::Value(json::Object{
        {"already_live", json::Value(std::move(already))},
        {"failed", json::Value(std::move(failed))},
        {"ok", json::Value(true)},
        {"results", json::Value(json::Array(results.begin(), results.end()))},
        {"started", json::Value(std::move(started))},
    });
}

std::atomic<bool>& live_flag() {
    static std::atomic<bool> flag{false};
    return flag;
}

namespace {

NamedLock<std::function<void(bool)>>& live_flag_watcher() {
    static NamedLock<std::function<void(bool)>> watcher{"live flag watch"};
    return watcher;
}

}  // namespace

void set_live_flag(bool live) {
    live_flag().store(live);
    std::function<void(bool)> watcher = *live_flag_watcher().strict();
    if (watcher) {
        watcher(live);
    }
}

void watch_live_flag(std::function<void(bool live)> watcher) {
    *live_flag_watcher().strict() = std::move(watcher);
}

bool close_live_control(LiveControl& live, std::chrono::milliseconds bound) {
    if (is_live(live) || is_draining(live)) {
        (void)live_stop(live, false);
    }
    return live.drains->close(bound);
}

bool is_draining(LiveControl& live) {
    forget_ended_tails(*live.draining);
    return !live.draining->strict()->empty();
}

json::Value live_stop(LiveControl& live, bool let_delays_play_out) {
    if (!let_delays_play_out) {
        std::vector<std::shared_ptr<StreamTail>> tails;
        {
            auto draining = live.draining->strict();
            for (const DrainingEntry& entry : *draining) {
                tails.push_back(entry.tail);
            }
        }
        for (const std::shared_ptr<StreamTail>& tail : tails) {
            if (tail) {
                cut_tail_short(*tail);
            }
        }
    }
    std::vector<LiveDestination> taken;
    std::vector<std::shared_ptr<SendGroup>> groups;
    {
        auto list = live.more.strict();
        taken = std::move(*list);
        list->clear();
        for (LiveDestination& destination : taken) {
            --destination.group->destinations;
            if (std::ranges::find(groups, destination.group) == groups.end()) {
                groups.push_back(destination.group);
            }
        }
    }
    set_live_outputs(live);
    const bool youtube_stopped = std::ranges::any_of(
        taken, [](const LiveDestination& d) { return d.record.platform == "youtube"; });
    if (taken.empty()) {
        if (is_draining(live)) {
            return json::Value(json::Object{{"ok", json::Value(true)}, {"stopping", json::Value(true)}});
        }
        set_live_flag(false);
        return error_reply("not live");
    }
    json::Array canvases;
    bool stopping = false;
    std::shared_ptr<clock::ClockShared> clock = groups.front()->clock.lock();
    const EndedStreams ended = end_emptied_groups(live, taken, let_delays_play_out);
    for (LiveDestination& destination : taken) {
        if (!let_delays_play_out || destination.record.delay_secs == 0) {
            canvases.push_back(end_destination(std::move(destination), ended));
            continue;
        }
        const PlayingOut* drained = ended_stream(ended, destination);
        PlayingOut out =
            drained ? *drained
                    : let_linked_stream_play_out(*destination.group->encode, destination.output);
        json::Value status = destination_status(destination, out.last);
        if (json::Object* members = status.if_object()) {
            const bool failed = out.last.state == "failed";
            (*members)["state"] = json::Value(failed ? "failed" : out.tail ? "stopping" : "stopped");
        }
        canvases.push_back(std::move(status));
        if (!out.tail) {
            if (destination.record.end_notice) {
                end_service_stream(destination.record.protocol);
            }
            continue;
        }
        stopping = true;
        DrainingEntry entry;
        entry.name = destination.record.name;
        // What it holds is at most its delay behind the last picture sent.
        entry.ends = std::chrono::steady_clock::now() +
                     std::chrono::seconds(destination.record.delay_secs);
        entry.tail = out.tail;
        entry.vertical = destination.record.vertical;
        entry.clock = destination.group->clock;
        live.draining->strict()->push_back(std::move(entry));
        start_drain_worker(*live.drains, live.draining, std::move(out.tail),
                           destination.record.name, destination.record.delay_secs,
                           destination.record.end_notice
                               ? std::optional<std::string>(destination.record.protocol)
                               : std::nullopt);
    }
    end_unused_groups(live, std::move(groups));
    // Their broadcasts end once their streams have (each ending waits out its delay).
    if (youtube_stopped) {
        youtube_after_stop(live.youtube, {});
    }
    if (!stopping && !is_draining(live)) {
        set_live_flag(false);
    }
    if (clock) {
        output::notify_remote_control(*clock);
    }
    json::Object answer{{"canvases", json::Value(std::move(canvases))}};
    if (stopping) {
        answer["stopping"] = json::Value(true);
    }
    return json::Value(std::move(answer));
}

namespace {

NamedLock<std::vector<std::weak_ptr<LiveControl>>>& enlisted() {
    static NamedLock<std::vector<std::weak_ptr<LiveControl>>> controls{"live controls"};
    return controls;
}

std::vector<std::shared_ptr<LiveControl>> enlisted_controls() {
    std::vector<std::shared_ptr<LiveControl>> controls;
    auto list = enlisted().strict();
    for (const std::weak_ptr<LiveControl>& one : *list) {
        if (std::shared_ptr<LiveControl> live = one.lock()) {
            controls.push_back(std::move(live));
        }
    }
    return controls;
}

}  // namespace

void enlist_live_control(const std::shared_ptr<LiveControl>& live) {
    auto controls = enlisted().strict();
    std::erase_if(*controls, [](const std::weak_ptr<LiveControl>& one) { return one.expired(); });
    const bool listed = std::ranges::any_of(
        *controls, [&](const std::weak_ptr<LiveControl>& one) { return one.lock() == live; });
    if (!listed) {
        controls->push_back(live);
    }
}

bool end_live_for_closing_renderer(const clock::ClockShared& clock) {
    bool ended = false;
    for (const std::shared_ptr<LiveControl>& live : enlisted_controls()) {
        ended = end_live_on_renderer_close(*live, clock) || ended;
    }
    return ended;
}

namespace {

// Whether a destination of `live`, or a delay playing out, takes its pictures from `clock`.
bool feeds_from(LiveControl& live, const clock::ClockShared& clock);

}  // namespace

std::string stop_live_fed_by(const clock::ClockShared& clock) {
    std::string names;
    for (const std::shared_ptr<LiveControl>& live : enlisted_controls()) {
        if (!feeds_from(*live, clock)) {
            continue;
        }
        const json::Value stopped = live_stop(*live, false);
        if (const json::Value* canvases = stopped.find("canvases")) {
            if (const json::Array* list = canvases->if_array()) {
                for (const json::Value& one : *list) {
                    const json::Value* name = one.find("destination");
                    if (name != nullptr && name->if_string() != nullptr) {
                        names += (names.empty() ? "" : ", ") + *name->if_string();
                    }
                }
            }
        }
        if (names.empty()) {
            names = "a stream playing out its delay";
        }
    }
    return names.empty() ? std::string("not live") : "stopped " + names;
}

namespace {

bool feeds_from(LiveControl& live, const clock::ClockShared& clock) {
    bool feeds = false;
    {
        auto list = live.more.strict();
        for (const LiveDestination& destination : *list) {
            feeds = feeds || destination.group->clock.lock().get() == &clock;
        }
    }
    {
        auto draining = live.draining->strict();
        for (const DrainingEntry& entry : *draining) {
            feeds = feeds || (entry.clock.lock().get() == &clock && entry.tail &&
                              !tail_ended(*entry.tail));
        }
    }
    return feeds;
}

}  // namespace

bool end_live_on_renderer_close(LiveControl& live, const clock::ClockShared& clock) {
    if (!feeds_from(live, clock)) {
        return false;
    }
    std::fputs("[tandra-live] the renderer is closing with a stream still going out: ending it\n",
               stderr);
    (void)live_stop(live, false);
    return true;
}

json::Value live_stop_destination(LiveControl& live, std::string_view id) {
    std::optional<LiveDestination> taken;
    std::vector<std::string> youtube_live;  // those still live
    {
        auto list = live.more.strict();
        auto found = std::ranges::find_if(
            *list, [&](const LiveDestination& d) { return d.record.id == id; });
        if (found == list->end()) {
            return error_reply("not live");
        }
        taken = std::move(*found);
        list->erase(found);
        --taken->group->destinations;
        for (const LiveDestination& left : *list) {
            if (left.record.platform == "youtube") {
                youtube_live.push_back(left.record.id);
            }
        }
    }
    set_live_outputs(live);
    const bool youtube_stopped = taken->record.platform == "youtube";
    std::shared_ptr<SendGroup> group = taken->group;
    const EndedStreams ended = end_emptied_groups(live, {*taken}, false);
    json::Value status = end_destination(std::move(*taken), ended);
    if (youtube_stopped) {
        youtube_after_stop(live.youtube, youtube_live);
    }
    end_unused_groups(live, {group});
    if (std::shared_ptr<clock::ClockShared> clock = group->clock.lock()) {
        output::notify_remote_control(*clock);
    }
    return status;
}

namespace {

// Raises the destination's request when its stream still runs; whether it was raised.
bool ask_reconnect(const LiveDestination& destination) {
    if (!destination.reconnect) {
        return false;
    }
    const std::optional<StreamFigures> figures =
        linked_stream_figures(*destination.group->encode, destination.output);
    if (!figures || figures->state == "stopped" || figures->state == "failed" ||
        figures->state == "refused") {
        return false;
    }
    destination.reconnect->store(true);
    return true;
}

}  // namespace

uint64_t live_reconnecting_count(LiveControl& live) {
    std::vector<LiveDestination> copies;
    {
        auto list = live.more.strict();
        copies.assign(list->begin(), list->end());
    }
    uint64_t accepted = 0;
    for (const LiveDestination& destination : copies) {
        accepted += ask_reconnect(destination) ? 1 : 0;
    }
    return accepted;
}

json::Value live_reconnect_destination(LiveControl& live, std::string_view id) {
    std::optional<LiveDestination> found;
    {
        auto list = live.more.strict();
        auto at = std::ranges::find_if(*list,
                                       [&](const LiveDestination& d) { return d.record.id == id; });
        if (at != list->end()) {
            found = *at;
        }
    }
    if (!found || !ask_reconnect(*found)) {
        return error_reply(json::to_compact_text(json::Value(std::string(id))) + " isn't live");
    }
    if (std::shared_ptr<clock::ClockShared> clock = found->group->clock.lock()) {
        output::notify_remote_control(*clock);
    }
    return json::Value(json::Object{{"destination", json::Value(found->record.name)},
                                    {"destination_id", json::Value(found->record.id)},
                                    {"reconnecting", json::Value(true)}});
}

std::optional<json::Value> destination_status_now(const LiveDestination& destination) {
    if (!destination.group || !destination.group->encode) {
        return std::nullopt;
    }
    const std::optional<StreamFigures> figures =
        linked_stream_figures(*destination.group->encode, destination.output);
    if (!figures) {
        return std::nullopt;
    }
    return destination_status(destination, figures);
}

std::optional<json::Value> live_slot_entry(LiveControl& live, uint8_t slot) {
    if (slot > 1) {
        return std::nullopt;
    }
    std::optional<LiveDestination> first;
    {
        auto list = live.more.strict();
        auto found = std::ranges::find_if(*list, [&](const LiveDestination& destination) {
            return destination.record.vertical == (slot == 1);
        });
        if (found == list->end()) {
            return std::nullopt;
        }
        first = *found;
    }
    std::optional<StreamFigures> figures;
    if (first->group && first->group->encode) {
        figures = linked_stream_figures(*first->group->encode, first->output);
    }
    return destination_status(*first, figures);
}

json::Value live_status(LiveControl& live) {
    std::vector<LiveDestination> copies;
    {
        auto list = live.more.strict();
        for (const LiveDestination& destination : *list) {
            copies.push_back(destination);
        }
    }
    if (copies.empty()) {
        forget_ended_tails(*live.draining);
        std::string names;
        {
            auto draining = live.draining->strict();
            for (const DrainingEntry& entry : *draining) {
                names += (names.empty() ? "" : " + ") + entry.name;
            }
        }
        const std::optional<uint64_t> left = draining_seconds_left(live);
        if (!left) {
            return json::Value(nullptr);
        }
        return json::Value(json::Object{{"canvases", json::Value(json::Array{})},
                                        {"destination", json::Value(names)},
                                        {"state", json::Value("stopping")},
                                        {"stopping_in", json::Value(*left)}});
    }
    json::Array canvases;
    for (const LiveDestination& destination : copies) {
        const std::optional<StreamFigures> figures =
            linked_stream_figures(*destination.group->encode, destination.output);
        if (figures) {
            live_health_update(live.key_notes, destination, *figures);
        }
        canvases.push_back(destination_status(destination, figures));
    }
    json::Value first = canvases.front();
    if (json::Object* members = first.if_object()) {
        (*members)["canvases"] = json::Value(std::move(canvases));
    }
    return first;
}

}  // namespace tandra::live
