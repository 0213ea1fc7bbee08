#include "live/live_control.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "live/handle_output.h"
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

json::Value destination_status(const LiveDestination& destination,
                               const std::optional<StreamFigures>& stream) {
    const DestinationRecord& record = destination.record;
    json::Object status;
    status["canvas"] = json::Value(record.vertical ? "vertical" : "main");
    status["destination"] = json::Value(record.name);
    status["destination_id"] = json::Value(record.id);
    status["protocol"] = json::Value(record.protocol);
    status["ingest"] = json::Value(record.ingest);
    status["delay_secs"] = json::Value(uint64_t{record.delay_secs});
    status["seconds"] = json::Value(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                         destination.started)
            .count()));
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
        status["delay_held_bytes"] = optional_number(stream->delay_held_bytes);
        status["delay_starts_in"] =
            stream->delay_starts_in_ms
                ? json::Value((*stream->delay_starts_in_ms + 999) / 1000)
                : json::Value(nullptr);
        status["key_refused"] = json::Value(stream->state == "refused");
    } else {
        status["state"] = json::Value("stopped");
    }
    if (destination.group && destination.group->encode) {
        const EncodeFigures encode = linked_figures(*destination.group->encode);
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
    return json::Value(std::move(status));
}

clock::GroupSlot* group_slot(SendGroup& group) { return group.slot.get(); }

// Takes the group off the clock, then ends its encode.
void retire_group(SendGroup& group) {
    if (std::shared_ptr<clock::ClockShared> shared = group.clock.lock()) {
        auto more = shared->more.strict();
        std::erase_if(*more, [&](const clock::MoreGroup& entry) { return entry.group == group.slot; });
    }
    if (clock::GroupSlot* slot = group_slot(group)) {
        slot->strict()->reset();
    }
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
    return json::Value(json::Object{
        {"audio_mix", json::Value(record.vod_safe ? "vod_safe" : "full")},
        {"audio_sent", json::Value(json::Array{json::Value("Track 1")})},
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
        {"vod_mix", json::Value(nullptr)},
        {"width", json::Value(uint64_t{record.ask.width})},
    });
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

// One request's destinations started beside what is live already; the results in order, and
// the destinations that went live appended to the list.
std::vector<json::Value> start_destinations(LiveControl& live, const ProgramServices& services,
                                            const std::vector<const json::Value*>& requests) {
    std::vector<json::Value> results(requests.size(), json::Value(nullptr));
    std::vector<std::optional<LiveDestination>> pending(requests.size());
    std::vector<std::shared_ptr<SendGroup>> groups;
    {
        auto list = live.more.strict();
        for (const LiveDestination& on_air : *list) {
            if (std::ranges::find(groups, on_air.group) == groups.end()) {
                groups.push_back(on_air.group);
            }
        }
    }
    const size_t groups_before = groups.size();
    for (size_t i = 0; i < requests.size(); ++i) {
        const json::Value& request = *requests[i];
        const bool vertical = request.is_object() && request.find("canvas") != nullptr &&
                              request.find("canvas")->if_string() != nullptr &&
                              *request.find("canvas")->if_string() == "vertical";
        Result<LiveCanvasInfo> canvas = live_canvas_info(*services.model, vertical);
        if (!canvas) {
            results[i] = error_reply(canvas.error().message);
            continue;
        }
        auto record = read_destination(request, *canvas, live.stored_key);
        if (!record) {
            results[i] = refusal_result(request, record.error());
            continue;
        }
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
        Result<uint64_t> output = add_linked_stream(*chosen->encode, record->address,
                                                    std::chrono::seconds(record->delay_secs));
        if (!output) {
            results[i] = error_reply(record->name + ": " + output.error().message);
            continue;
        }
        pending[i] = LiveDestination{std::move(*record), *output, chosen,
                                     std::chrono::steady_clock::now()};
    }
    // Every stream connects at once; each answer waits for its own.
    for (size_t i = 0; i < requests.size(); ++i) {
        if (!pending[i]) {
            continue;
        }
        LiveDestination& destination = *pending[i];
        std::optional<StreamFigures> settled =
            wait_stream_settled(*destination.group->encode, destination.output, live.settle_bound);
        const bool failed = !settled || settled->state == "failed" ||
                            settled->state == "refused" || settled->state == "stopped";
        if (failed) {
            StreamFigures last = remove_linked_stream(*destination.group->encode, destination.output);
            const std::optional<std::string> why = settled && settled->error ? settled->error
                                                                             : last.error;
            results[i] = error_reply(destination.record.name + ": " +
                                     why.value_or("the stream ended before it went live"));
            pending[i].reset();
            continue;
        }
        results[i] = started_result(destination);
    }
    {
        auto list = live.more.strict();
        for (std::optional<LiveDestination>& destination : pending) {
            if (destination) {
                ++destination->group->destinations;
                list->push_back(std::move(*destination));
            }
        }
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

// Ends one destination taken off the list: its stream, and its group when it was the last.
json::Value end_destination(LiveDestination destination) {
    const StreamFigures last =
        remove_linked_stream(*destination.group->encode, destination.output);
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
        if (list->empty()) {
            return error_reply("not live");
        }
        for (const LiveDestination& destination : *list) {
            live_ids.push_back(destination.record.id);
        }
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

json::Value live_stop(LiveControl& live) {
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
    if (taken.empty()) {
        return error_reply("not live");
    }
    json::Array canvases;
    std::shared_ptr<clock::ClockShared> clock = groups.front()->clock.lock();
    for (LiveDestination& destination : taken) {
        canvases.push_back(end_destination(std::move(destination)));
    }
    end_unused_groups(live, std::move(groups));
    if (clock) {
        output::notify_remote_control(*clock);
    }
    return json::Value(json::Object{{"canvases", json::Value(std::move(canvases))}});
}

json::Value live_stop_destination(LiveControl& live, std::string_view id) {
    std::optional<LiveDestination> taken;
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
    }
    std::shared_ptr<SendGroup> group = taken->group;
    json::Value status = end_destination(std::move(*taken));
    end_unused_groups(live, {group});
    if (std::shared_ptr<clock::ClockShared> clock = group->clock.lock()) {
        output::notify_remote_control(*clock);
    }
    return status;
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
        return json::Value(nullptr);
    }
    json::Array canvases;
    for (const LiveDestination& destination : copies) {
        canvases.push_back(destination_status(
            destination, linked_stream_figures(*destination.group->encode, destination.output)));
    }
    json::Value first = canvases.front();
    if (json::Object* members = first.if_object()) {
        (*members)["canvases"] = json::Value(std::move(canvases));
    }
    return first;
}

}  // namespace tandra::live
