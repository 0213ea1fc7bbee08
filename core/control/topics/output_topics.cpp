#include "base/ascii.h"
#include "control/topics/output_topics.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "control/topics/keyed_collections.h"
#include "control/transition_state.h"
#include "json/number_value.h"
#include "model/audio/imported_app_audio.h"
#include "model/effects/pack_transition_choice.h"
#include "model/effects/transition_names.h"
#include "model/sources/media_speed.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

const json::Value* member(const json::Value* holder, std::string_view key) {
    if (holder == nullptr) {
        return nullptr;
    }
    const json::Object* object = holder->if_object();
    if (object == nullptr) {
        return nullptr;
    }
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

const std::string* text_member(const json::Value* holder, std::string_view key) {
    const json::Value* value = member(holder, key);
    return value != nullptr ? value->if_string() : nullptr;
}

json::Value copy_or(const json::Value* holder, std::string_view key, json::Value fallback) {
    const json::Value* value = member(holder, key);
    return value != nullptr ? *value : std::move(fallback);
}

json::Value text_or_null(const json::Value* holder, std::string_view key) {
    const std::string* text = text_member(holder, key);
    return text != nullptr ? json::Value(*text) : json::Value();
}

bool flag(const json::Value* holder, std::string_view key) {
    const json::Value* value = member(holder, key);
    return value != nullptr && value->if_bool() != nullptr && *value->if_bool();
}

// A whole number not below 0.
std::optional<uint64_t> count(const json::Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return *u;
    }
    if (const auto* i = std::get_if<int64_t>(&value->data); i != nullptr && *i >= 0) {
        return static_cast<uint64_t>(*i);
    }
    return std::nullopt;
}

json::Value finite_number(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

json::Value kbps(std::optional<double> bps) {
    return bps ? finite_number(std::round(*bps / 1000.0)) : json::Value();
}

const json::Value* present(const json::Value& value) {
    return value.is_null() ? nullptr : &value;
}

const Scene* scene_by_id(const ModelState& state, const Uuid& id) {
    const Shared<Scene>* scene = state.scenes.find(id);
    return scene != nullptr ? scene->get() : nullptr;
}

bool healthy_entry(const json::Value* entry) {
    return entry != nullptr && live_status_verdict(*entry) == LiveVerdict::none;
}

json::Value stream_topic(ControlHost& host, const json::Value* stream) {
    if (stream == nullptr) {
        return json::Object{{"destination", json::Value()},
                            {"destination_name", json::Value()},
                            {"live", false},
                            {"seconds", 0},
                            {"state", "offline"},
                            {"viewers", json::Object{}}};
    }
    const json::Array destinations = host.list_destinations();
    json::Value shown;
    for (const json::Value& destination : destinations) {
        if (healthy_entry(destination_live_entry(stream, destination))) {
            shown = json_member_or_null(destination, "id");
            break;
        }
    }
    if (shown.is_null()) {
        for (const json::Value& destination : destinations) {
            if (flag(&destination, "live")) {
                shown = json_member_or_null(destination, "id");
                break;
            }
        }
    }
    const std::string* state = text_member(stream, "state");
    return json::Object{{"destination", std::move(shown)},
                        {"destination_name", json_member_or_null(*stream, "destination")},
                        {"live", true},
                        {"seconds", copy_or(stream, "seconds", 0)},
                        {"state", state != nullptr ? *state : std::string("connecting")},
                        {"viewers", host.viewer_counts()}};
}

json::Value record_topic(const json::Value* record) {
    return json::Object{{"dropped", copy_or(record, "dropped", 0)},
                        {"encoder", copy_or(record, "encoder", json::Value())},
                        {"paused", flag(record, "paused")},
                        {"recording", record != nullptr},
                        {"seconds", copy_or(record, "seconds", 0)}};
}

json::Value replay_topic(ControlHost& host) {
    const HostAnswer answer = host.replay_status();
    const json::Value* status = answer && !answer->is_null() ? &*answer : nullptr;
    return json::Object{
        {"active", status != nullptr},
        {"buffered_seconds", copy_or(status, "buffered_seconds", 0)},
        {"bytes", copy_or(status, "bytes", 0)},
        {"last_saved", copy_or(status, "last_saved", json::Value())},
        {"last_saved_at_ms", copy_or(status, "last_saved_at_ms", json::Value())},
        {"memory_estimate_bytes", copy_or(status, "memory_estimate_bytes", json::Value())},
        {"rides", copy_or(status, "rides", json::Value())},
        {"seconds", copy_or(status, "seconds", json::Value())}};
}

json::Value ndi_topic(const json::Value* ndi) {
    return json::Object{{"connections", copy_or(ndi, "connections", 0)},
                        {"name", copy_or(ndi, "name", json::Value())},
                        {"on", ndi != nullptr}};
}

json::Value vcam_topic(const json::Value* vcam, const ModelState* state) {
    auto [word, scene, name] = vcam_source_of(state);
    return json::Object{{"device", copy_or(vcam, "device", json::Value())},
                        {"on", vcam != nullptr},
                        {"scene", scene ? json::Value(uuid_text(*scene)) : json::Value()},
                        {"scene_name", name ? json::Value(*name) : json::Value()},
                        {"source", std::move(word)}};
}

json::Value destinations_topic(ControlHost& host, const json::Value* stream) {
    const json::Array destinations = host.list_destinations();
    json::Value selected;
    for (const json::Value& destination : destinations) {
        if (flag(&destination, "selected")) {
            selected = json_member_or_null(destination, "id");
            break;
        }
    }
    return json::Object{{"items", destination_items(destinations, stream)},
                        {"selected", std::move(selected)}};
}

json::Value studio_page(const Source& source, const json::Value* status,
                        const json::Value& fallback, bool media) {
    json::Object record{{"id", uuid_text(source.id)}, {"name", std::string(source.name.text())}};
    const json::Value& used = status != nullptr ? *status : fallback;
    if (const json::Object* members = used.if_object()) {
        for (const auto& [key, value] : *members) {
            record.insert_or_assign(key, value);
        }
        if (media) {
            record.insert_or_assign("speed",
                                    finite_number(media_speed_factor(source.props.values)));
        }
    }
    return record;
}

json::Value sources_with_status(const ModelState* state, const json::Object& statuses,
                                std::string_view type, const json::Value& fallback, bool media) {
    json::Object items;
    if (state != nullptr) {
        for (const auto& [id, source] : state->sources) {
            if (source->type_id != type) {
                continue;
            }
            const std::string key = uuid_text(id);
            const auto found = statuses.find(key);
            const json::Value* status = found != statuses.end() ? &found->second : nullptr;
            items.insert_or_assign(key, studio_page(*source, status, fallback, media));
        }
    }
    return json::Object{{"items", std::move(items)}};
}

}  // namespace

json::Value json_member_or_null(const json::Value& holder, std::string_view key) {
    const json::Value* value = member(&holder, key);
    return value != nullptr ? *value : json::Value();
}

json::Object destination_to_json(const json::Value& destination) {
    json::Object out;
    for (const char* key : {"id", "name", "kind", "audio_mix", "selected", "live"}) {
        out.insert_or_assign(key, json_member_or_null(destination, key));
    }
    for (const char* key : {"platform", "protocol", "layers"}) {
        if (const json::Value* value = member(&destination, key); value && !value->is_null()) {
            out.insert_or_assign(key, *value);
        }
    }
    return out;
}

LiveVerdict live_status_verdict(const json::Value& status) {
    if (!status.is_object()) {
        return LiveVerdict::none;
    }
    const std::string* error = text_member(&status, "error");
    const bool has_error = error != nullptr && !error->empty();
    const std::string* state = text_member(&status, "state");
    if (state == nullptr) {
        return LiveVerdict::none;
    }
    if (*state == "failed" || *state == "refused") {
        return LiveVerdict::failed;
    }
    if (*state == "stopped") {
        return has_error ? LiveVerdict::failed : LiveVerdict::stopped_cleanly;
    }
    return LiveVerdict::none;
}

json::Value destination_health(const json::Value* status) {
    const LiveVerdict verdict =
        status != nullptr ? live_status_verdict(*status) : LiveVerdict::stopped_cleanly;
    if (verdict == LiveVerdict::stopped_cleanly) {
        return json::Object{{"state", "offline"}};
    }
    std::string state = "error";
    if (verdict == LiveVerdict::none) {
        const std::string* own = text_member(status, "state");
        state = own != nullptr ? *own : std::string("connecting");
    }
    std::optional<double> estimate = json::number_value(member(status, "estimate_bps"));
    const std::optional<double> send = json::number_value(member(status, "send_bps"));
    json::Object health{{"state", std::move(state)},
                        {"error", text_or_null(status, "error")},
                        {"note", text_or_null(status, "note")},
                        {"network", text_or_null(status, "network")},
                        {"network_note", text_or_null(status, "network_note")},
                        {"kbps", kbps(estimate ? estimate : send)},
                        {"send_kbps", kbps(send)},
                        {"reconnects", copy_or(status, "reconnects", uint64_t{0})},
                        {"seconds", copy_or(status, "seconds", uint64_t{0})}};
    for (const char* key :
         {"reconnect_attempt", "fps", "loss", "rtt_ms", "protocol", "frames_published",
          "frames_dropped", "dropped", "delay_secs", "delay_starts_in", "stopping_in"}) {
        health.insert_or_assign(key, json_member_or_null(*status, key));
    }
    return health;
}

const json::Value* destination_live_entry(const json::Value* stream,
                                          const json::Value& destination) {
    if (stream == nullptr) {
        return nullptr;
    }
    const bool live = flag(&destination, "live");
    const json::Object* status = stream->if_object();
    if (status != nullptr && !status->empty()) {
        const std::string* state = text_member(stream, "state");
        if (state != nullptr && *state == "stopping") {
            return live ? stream : nullptr;
        }
    }
    const json::Value* status_id = member(&destination, "status_id");
    if (status_id == nullptr || status_id->is_null()) {
        return live ? stream : nullptr;
    }
    if (status == nullptr || status->empty() || !status_id->is_string()) {
        return nullptr;
    }
    const json::Value* canvases = member(stream, "canvases");
    if (canvases == nullptr || !canvases->is_array()) {
        return nullptr;
    }
    for (const json::Value& element : *canvases->if_array()) {
        const std::string* id = text_member(&element, "destination_id");
        if (id != nullptr && *id == *status_id->if_string()) {
            return &element;
        }
    }
    return nullptr;
}

std::tuple<std::string, std::optional<Uuid>, std::optional<std::string>> vcam_source_of(
    const ModelState* state) {
    if (state != nullptr && state->vcam_scene) {
        if (const Scene* scene = scene_by_id(*state, *state->vcam_scene)) {
            return {"scene", scene->id, std::string(scene->name.text())};
        }
    }
    return {"on_air", std::nullopt, std::nullopt};
}

json::Value output_topic_state(ControlHost& host, const OutputsStatus& outputs,
                               const ModelState* state, std::string_view topic) {
    if (topic == "stream") {
        return stream_topic(host, present(outputs.live));
    }
    if (topic == "record") {
        return record_topic(present(outputs.recording));
    }
    if (topic == "replay") {
        return replay_topic(host);
    }
    if (topic == "ndi") {
        return ndi_topic(present(outputs.ndi));
    }
    if (topic == "vcam") {
        return vcam_topic(present(outputs.virtual_camera), state);
    }
    if (topic == "destinations") {
        return destinations_topic(host, present(outputs.live));
    }
    return json::Value();
}

json::Value stats_topic_state(const ModelState* state, const OutputsStatus& outputs) {
    json::Value fps;
    if (state != nullptr) {
        if (const Canvas* main = main_canvas(*state)) {
            const double den = main->fps.den == 0 ? 1.0 : static_cast<double>(main->fps.den);
            fps = finite_number(static_cast<double>(main->fps.num) / den);
        }
    }
    const json::Value& clock =
        outputs.clock.is_null() ? json::Value(json::Object{}) : outputs.clock;
    const json::Value* live = present(outputs.live);
    const json::Value* record = present(outputs.recording);
    uint64_t dropped = count(member(live, "dropped")).value_or(0);
    dropped += count(member(record, "dropped")).value_or(0);
    json::Value live_value;
    if (live != nullptr) {
        live_value = json::Object{{"bytes", json_member_or_null(*live, "bytes")},
                                  {"kbps", kbps(json::number_value(member(live, "estimate_bps")))},
                                  {"loss", json_member_or_null(*live, "loss")},
                                  {"reconnects", copy_or(live, "reconnects", uint64_t{0})},
                                  {"rtt_ms", json_member_or_null(*live, "rtt_ms")}};
    }
    json::Value record_value;
    if (record != nullptr) {
        record_value = json::Object{{"dropped", json_member_or_null(*record, "dropped")},
                                    {"frames", json_member_or_null(*record, "frames")}};
    }
    const json::Value* items = member(&outputs.capture, "items");
    return json::Object{
        {"capture_notice", json_member_or_null(outputs.capture, "notice")},
        {"captures", items != nullptr && items->is_array() ? *items : json::Value(json::Array{})},
        {"fps", std::move(fps)},
        {"live", std::move(live_value)},
        {"output", json::Object{{"dropped", dropped},
                                {"lagged", json_member_or_null(clock, "output_lagged")},
                                {"rendered", json_member_or_null(clock, "output_frames")}}},
        {"preview", json::Object{{"idle", json_member_or_null(clock, "idle")},
                                 {"rendered", json_member_or_null(clock, "rendered")}}},
        {"record", std::move(record_value)},
        {"render", clock}};
}

json::Value gpu_choice_word(const json::Value* choice) {
    if (choice != nullptr) {
        if (choice->is_string()) {
            return *choice;
        }
        if (choice->is_object()) {
            return json_member_or_null(*choice, "key");
        }
    }
    return json::Value("auto");
}

json::Value gpus_topic_state(const std::optional<json::Value>& inventory) {
    const json::Value* input = inventory && inventory->is_object() ? &*inventory : nullptr;
    json::Object items;
    if (const json::Value* cards = member(input, "cards"); cards && cards->is_array()) {
        for (const json::Value& card : *cards->if_array()) {
            const std::string* key = text_member(&card, "key");
            if (key == nullptr) {
                continue;
            }
            const json::Value* id = member(&card, "id");
            json::Array monitors;
            if (const json::Value* listed = member(&card, "monitors");
                listed && listed->is_array()) {
                for (const json::Value& monitor : *listed->if_array()) {
                    if (const json::Value* name = member(&monitor, "name")) {
                        monitors.push_back(*name);
                    }
                }
            }
            const json::Value* encoder = member(&card, "encoder");
            const json::Value* encoding = member(&card, "encoding");
            const json::Value* works = member(encoder, "ok");
            const json::Value* drawing = member(&card, "drawing");
            items.insert_or_assign(
                *key,
                json::Object{
                    {"drawing", drawing && drawing->if_bool() ? *drawing : json::Value(false)},
                    {"encoder", copy_or(encoder, "label", json::Value())},
                    {"encoder_works", works && works->if_bool() ? *works : json::Value(false)},
                    {"encoding",
                     encoding && encoding->is_array() && !encoding->if_array()->empty()},
                    {"kind", copy_or(&card, "kind", "other")},
                    {"label", copy_or(&card, "label", "")},
                    {"memory_bytes", copy_or(&card, "memory", json::Value())},
                    {"monitors", std::move(monitors)},
                    {"name", copy_or(id, "name", "")},
                    {"pci", copy_or(id, "pci", json::Value())},
                    {"vendor", copy_or(&card, "vendor_name", "")}});
        }
    }
    const json::Value* draw = member(input, "draw");
    const json::Value* drawing = member(input, "drawing");
    const json::Value* pending = member(input, "draw_pending");
    return json::Object{
        {"draw_fallback", copy_or(drawing, "fallback", json::Value())},
        {"draw_on", gpu_choice_word(member(draw, "draw_on"))},
        {"draw_pending", pending && pending->if_bool() ? *pending : json::Value(false)},
        {"drawing", copy_or(drawing, "key", json::Value())},
        {"encode_on", gpu_choice_word(member(draw, "encode_on"))},
        {"items", std::move(items)}};
}

std::pair<json::Value, json::Value> network_choice(const json::Value& network,
                                                   std::string_view choice,
                                                   std::string_view default_word) {
    const json::Value* chosen = member(member(&network, "choice"), choice);
    if (chosen != nullptr && chosen->is_object()) {
        return {json_member_or_null(*chosen, "key"), json_member_or_null(*chosen, "name")};
    }
    return {json::Value(default_word), json::Value()};
}

json::Value network_topic_state(const std::optional<json::Value>& network) {
    const json::Value input = network ? *network : json::Value(json::Object{});
    json::Object items;
    if (const json::Value* cards = member(&input, "cards"); cards && cards->is_array()) {
        for (const json::Value& card : *cards->if_array()) {
            const std::string* key = text_member(&card, "key");
            if (key == nullptr) {
                continue;
            }
            const json::Value* up = member(&card, "up");
            const json::Value* streams = member(&card, "streams");
            items.insert_or_assign(
                *key, json::Object{{"addresses", copy_or(&card, "addresses", json::Array{})},
                                   {"name", copy_or(&card, "name", "")},
                                   {"streams",
                                    streams && streams->if_bool() ? *streams : json::Value(false)},
                                   {"up", up && up->if_bool() ? *up : json::Value(false)}});
        }
    }
    auto [preferred, preferred_name] = network_choice(input, "preferred", "auto");
    auto [backup, backup_name] = network_choice(input, "backup", "none");
    return json::Object{{"backup", std::move(backup)},
                        {"backup_name", std::move(backup_name)},
                        {"items", std::move(items)},
                        {"preferred", std::move(preferred)},
                        {"preferred_name", std::move(preferred_name)}};
}

std::expected<json::Value, std::string> find_network_card(const json::Value& network,
                                                          std::string_view reference) {
    std::vector<std::pair<std::string, std::string>> cards;
    if (const json::Value* listed = member(&network, "cards"); listed && listed->is_array()) {
        for (const json::Value& card : *listed->if_array()) {
            const std::string* key = text_member(&card, "key");
            const std::string* name = text_member(&card, "name");
            cards.emplace_back(key ? *key : std::string(), name ? *name : std::string());
        }
    }
    const auto found = [](const std::pair<std::string, std::string>& card) {
        return json::Value(json::Object{{"key", card.first}, {"name", card.second}});
    };
    for (const auto& card : cards) {
        if (card.first == reference) {
            return found(card);
        }
    }
    for (const auto& card : cards) {
        if (equal_ignoring_ascii_case(card.first, reference)) {
            return found(card);
        }
    }
    for (const auto& card : cards) {
        if (equal_ignoring_ascii_case(card.second, reference)) {
            return found(card);
        }
    }
    std::string list;
    for (const auto& card : cards) {
        if (!list.empty()) {
            list += ", ";
        }
        list += card.second + " (" + card.first + ")";
    }
    return std::unexpected("no network card \"" + std::string(reference) +
                           "\" here (the cards: " + list + ")");
}

json::Value transitions_topic_state(const ModelState* state, ControlHost& host) {
    const json::Value playback(host.transition_status());
    json::Value playing = copy_or(&playback, "transitions", json::Array{});
    const bool in_progress = playing.is_array() && !playing.if_array()->empty();
    json::Array types;
    for (const char* word : {"cut", "fade", "fade_to_color", "slide", "swipe", "luma_wipe", "move",
                             "layer_by_layer", "effect", "shader", "stinger"}) {
        types.emplace_back(word);
    }
    json::Object topic{{"error", json_member_or_null(playback, "error")},
                       {"in_progress", in_progress},
                       {"pack", pack_transition_list()},
                       {"playing", std::move(playing)},
                       {"types", std::move(types)},
                       {"default_duration_ms", json::Value()},
                       {"default_name", json::Value()},
                       {"default_reverse", false},
                       {"default_type", json::Value()},
                       {"preview", json::Value()},
                       {"preview_name", json::Value()},
                       {"saved", json::Array{}},
                       {"studio_mode", false}};
    if (state != nullptr) {
        const Transition& fallback = state->transition;
        topic.insert_or_assign("default_duration_ms", uint64_t{fallback.duration_ms});
        topic.insert_or_assign("default_name",
                               transition_display_name(fallback, pack_transition_rules()));
        topic.insert_or_assign("default_reverse", fallback.reverse);
        topic.insert_or_assign("default_type", std::string(transition_type_word(fallback.kind)));
        if (state->preview) {
            if (const Scene* scene = scene_by_id(*state, *state->preview)) {
                topic.insert_or_assign("studio_mode", true);
                topic.insert_or_assign("preview", uuid_text(scene->id));
                topic.insert_or_assign("preview_name", std::string(scene->name.text()));
            }
        }
        json::Array saved;
        for (const Transition& transition : state->transitions) {
            saved.push_back(transition_state_object(transition));
        }
        topic.insert_or_assign("saved", std::move(saved));
    }
    return topic;
}

json::Value web_topic_state(const ModelState* state, ControlHost& host) {
    static const json::Value idle_page = json::Object{{"attempts", 0},
                                                      {"can_reload", false},
                                                      {"code", json::Value()},
                                                      {"http_status", json::Value()},
                                                      {"message", json::Value()},
                                                      {"retry_at_ms", json::Value()},
                                                      {"state", "idle"},
                                                      {"url", json::Value()}};
    return sources_with_status(state, host.web_page_statuses(), "tandra.browser", idle_page, false);
}

json::Value media_topic_state(const ModelState* state, ControlHost& host) {
    static const json::Value idle_media =
        json::Object{{"at_ms", json::Value()},     {"duration_ms", json::Value()},
                     {"error", json::Value()},     {"item", 0},
                     {"item_name", json::Value()}, {"items", json::Value()},
                     {"looping", false},           {"on_air", false},
                     {"position_ms", 0},           {"state", "idle"}};
    return sources_with_status(state, host.media_statuses(), "tandra.media", idle_media, true);
}

json::Value meters_topic_state(ControlHost& host) {
    json::Object items;
    for (const json::Value& entry : host.meter_levels()) {
        if (const std::string* source = text_member(&entry, "source")) {
            items.insert_or_assign(*source,
                                   json::Object{{"peak_db", json_member_or_null(entry, "peak_db")},
                                                {"rms_db", json_member_or_null(entry, "rms_db")}});
        }
    }
    return json::Object{{"items", std::move(items)}};
}

json::Value app_volume_topic_state(const ModelState* state, ControlHost& host) {
    json::Object items;
    if (state != nullptr) {
        for (const auto& [id, source] : state->sources) {
            const std::optional<std::string> identity = application_executable(*source);
            if (!identity) {
                continue;
            }
            const size_t cut = identity->find_last_of("/\\");
            std::string executable =
                cut == std::string::npos ? *identity : identity->substr(cut + 1);
            const HostAnswer answer =
                host.apply_app_volume(*identity, std::nullopt, MuteChange::Leave);
            const json::Value* reading = answer ? &*answer : nullptr;
            json::Value percent;
            if (const std::optional<double> volume =
                    json::number_value(member(reading, "volume"))) {
                percent = finite_number(std::round(100.0 * std::clamp(*volume, 0.0, 1.0)));
            }
            const json::Value* muted = member(reading, "muted");
            const bool* ignore_flag = nullptr;
            if (const Value* stored = find_property(source->props, "ignore_app_volume")) {
                ignore_flag = std::get_if<bool>(stored);
            }
            items.insert_or_assign(
                uuid_text(id),
                json::Object{{"error", answer ? json::Value() : json::Value(answer.error())},
                             {"executable", std::move(executable)},
                             {"keeps_stream_level", ignore_flag != nullptr && *ignore_flag},
                             {"muted", muted && muted->if_bool() ? *muted : json::Value()},
                             {"name", std::string(source->name.text())},
                             {"sessions", count(member(reading, "sessions")).value_or(0)},
                             {"volume_percent", std::move(percent)}});
        }
    }
    return json::Object{{"items", std::move(items)}};
}

}  // namespace tandra::control
