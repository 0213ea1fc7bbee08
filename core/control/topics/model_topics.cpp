#include "control/topics/model_topics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <variant>

#include "control/schema/setting_values.h"
#include "control/schema/source_settings.h"
#include "control/topics/host_topics.h"
#include "control/topics/keyed_collections.h"
#include "control/transition_state.h"
#include "model/audio/audio_channels.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/edit/audio/catalog_tracks.h"
#include "model/edit/audio/mix_tracks.h"
#include "model/setup_records/track_plan.h"
#include "model/sources/timer.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

// A stored floating-point number as written: a JSON float, null when not finite.
json::Value finite_or_null(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

// Halves away from zero, to `places` decimals.
double rounded(double value, double scale) {
    return std::round(value * scale) / scale;
}

json::Value id_value(const Uuid& id) {
    return json::Value(uuid_text(id));
}

json::Value optional_id(const std::optional<Uuid>& id) {
    return id ? id_value(*id) : json::Value();
}

const Scene* find_scene(const ModelState& state, const Uuid& id) {
    const Shared<Scene>* scene = state.scenes.find(id);
    return scene != nullptr ? scene->get() : nullptr;
}

json::Value scene_name_or_null(const ModelState& state, const std::optional<Uuid>& id) {
    if (id) {
        if (const Scene* scene = find_scene(state, *id)) {
            return json::Value(scene->name.text());
        }
    }
    return json::Value();
}

// The saved order's scenes (twice when listed twice), then every other scene in id order.
std::vector<Uuid> scene_order_ids(const ModelState& state) {
    std::vector<Uuid> order;
    std::set<Uuid> listed;
    for (const Uuid& id : state.scene_order) {
        if (is_scene_id(state, id)) {
            order.push_back(id);
            listed.insert(id);
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (!listed.contains(id)) {
            order.push_back(id);
        }
    }
    return order;
}

std::optional<Uuid> main_program_scene(const ModelState& state) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::nullopt;
    }
    const Uuid* scene = state.program.find(main->id);
    return scene != nullptr ? std::optional<Uuid>(*scene) : std::nullopt;
}

std::optional<Uuid> existing_pinned_scene(const ModelState& state, const Canvas& canvas) {
    const auto* pinned = std::get_if<program_bindings::Pinned>(&canvas.program);
    if (pinned != nullptr && is_scene_id(state, pinned->scene)) {
        return pinned->scene;
    }
    return std::nullopt;
}

json::Value scenes_topic(const ModelState& state) {
    const std::optional<Uuid> program = main_program_scene(state);
    json::Value vertical_program;
    json::Value vertical_pinned;
    json::Value vertical_pinned_name;
    if (const Canvas* vertical = vertical_canvas(state)) {
        if (vertical->presence != CanvasPresence::hidden) {
            vertical_program = optional_id(canvas_program_scene(state, vertical->id));
        }
        const std::optional<Uuid> pinned = existing_pinned_scene(state, *vertical);
        vertical_pinned = optional_id(pinned);
        vertical_pinned_name = scene_name_or_null(state, pinned);
    }
    json::Array order;
    json::Object items;
    uint64_t index = 0;
    for (const Uuid& id : scene_order_ids(state)) {
        order.emplace_back(id_value(id));
        if (auto entry = scene_state_entry(state, index, id)) {
            items.insert_or_assign(std::move(entry->first), std::move(entry->second));
        }
        ++index;
    }
    return json::Object{{"items", std::move(items)},
                        {"order", std::move(order)},
                        {"preview", optional_id(state.preview)},
                        {"program", optional_id(program)},
                        {"program_name", scene_name_or_null(state, program)},
                        {"vertical_pinned", std::move(vertical_pinned)},
                        {"vertical_pinned_name", std::move(vertical_pinned_name)},
                        {"vertical_program", std::move(vertical_program)}};
}

bool has_visible_text(const std::optional<std::string>& label) {
    return label && std::any_of(label->begin(), label->end(), [](unsigned char c) {
               return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
           });
}

json::Value layer_entry(const ModelState& state, const Scene& scene, const Item& item,
                        uint64_t index) {
    const bool is_source = std::holds_alternative<item_contents::Source>(item.content);
    const Uuid target = is_source ? std::get<item_contents::Source>(item.content).source
                                  : std::get<item_contents::Scene>(item.content).scene;
    std::string name;
    if (has_visible_text(item.label)) {
        name = *item.label;
    } else if (const std::optional<Name> found = find_node(state, target)) {
        name = std::string(found->text());
    }
    json::Array framings;
    json::Value framing;
    for (const Framing& saved : item.framings) {
        framings.emplace_back(json::Object{{"id", id_value(saved.id)}, {"name", saved.name}});
        if (framing.is_null() && saved.placement == item.placement && saved.crop == item.crop) {
            framing = id_value(saved.id);
        }
    }
    bool glide = true;
    std::string glide_path = "straight";
    double glide_bend = 0.0;
    std::string glide_settle = "none";
    if (const auto found = scene.move_items.find(item.id); found != scene.move_items.end()) {
        const MoveItem& move = found->second;
        glide = !move.skip;
        if (const auto* arc = std::get_if<glide_paths::Arc>(&move.path)) {
            glide_path = "arc";
            glide_bend = std::isfinite(arc->bend) ? std::clamp(arc->bend, -1.0, 1.0) : 0.0;
        }
        if (move.settle == GlideSettle::soft) {
            glide_settle = "soft";
        }
    }
    return json::Object{{"clipped", item.clip.to_below},
                        {"framing", std::move(framing)},
                        {"framings", std::move(framings)},
                        {"freeze_on_air", item.freeze_on_air},
                        {"glide", glide},
                        {"glide_bend", glide_bend},
                        {"glide_path", std::move(glide_path)},
                        {"glide_settle", std::move(glide_settle)},
                        {"id", id_value(item.id)},
                        {"index", index},
                        {"kind", is_source ? "source" : "scene"},
                        {"locked", item.locked},
                        {"name", std::move(name)},
                        {"opacity", finite_or_null(item.opacity * 100.0)},
                        {"scene", id_value(scene.id)},
                        {"scene_item_id", item.scene_item_id},
                        {"scene_name", std::string(scene.name.text())},
                        {"target", id_value(target)},
                        {"visible", item.visible}};
}

json::Value layers_topic(const ModelState& state) {
    json::Object items;
    const Canvas* main = main_canvas(state);
    if (main != nullptr) {
        for (const auto& [id, scene] : state.scenes) {
            const auto layout = scene->layouts.find(main->id);
            if (layout == scene->layouts.end()) {
                continue;
            }
            uint64_t index = 0;
            for (const Item& item : layout->second.items) {
                if (!std::holds_alternative<item_contents::Divider>(item.content)) {
                    items.insert_or_assign(uuid_text(item.id),
                                           layer_entry(state, *scene, item, index));
                }
                ++index;
            }
        }
    }
    return json::Object{{"items", std::move(items)}};
}

json::Value filter_entry(const Filter& filter, const Uuid& owner, std::string_view owner_name,
                         uint64_t index) {
    return json::Object{{"enabled", filter.enabled},
                        {"id", id_value(filter.id)},
                        {"index", index},
                        {"name", filter.name},
                        {"owner", id_value(owner)},
                        {"owner_name", std::string(owner_name)},
                        {"settings", effect_setting_values(filter.type_id, filter.props)},
                        {"type", filter.type_id}};
}

json::Value filters_topic(const ModelState& state) {
    json::Object items;
    const auto add = [&](const std::vector<Filter>& filters, const Uuid& owner, const Name& name) {
        uint64_t index = 0;
        for (const Filter& filter : filters) {
            items.insert_or_assign(uuid_text(filter.id),
                                   filter_entry(filter, owner, name.text(), index++));
        }
    };
    for (const auto& [id, source] : state.sources) {
        add(source->filters, id, source->name);
    }
    for (const auto& [id, scene] : state.scenes) {
        add(scene->filters, id, scene->name);
    }
    return json::Object{{"items", std::move(items)}};
}

json::Value source_entry(const Source& source, int64_t now_ms) {
    json::Object entry{{"has_audio", source.audio.has_value()},
                       {"id", id_value(source.id)},
                       {"name", std::string(source.name.text())},
                       {"type", source.type_id}};
    if (std::optional<json::Value> settings = source_setting_values(source)) {
        entry.emplace("settings", std::move(*settings));
    }
    if (source.type_id == "tandra.text") {
        const PropertyText* text = property_if<ValueKind::text>(source.props, "text");
        entry.emplace("text", text != nullptr ? text->text : std::string());
    } else if (source.type_id == "tandra.timer") {
        entry.emplace("timer", timer_state_json(source.props, now_ms));
    } else if (source.type_id == "tandra.clip_wall") {
        entry.emplace("clip_wall", clip_wall_state_json(source.props, now_ms));
    } else if (source.type_id == "tandra.mirror") {
        const PropertyNodeRef* shown = property_if<ValueKind::node_ref>(source.props, "source");
        entry.emplace("shows", shown != nullptr ? optional_id(shown->node) : json::Value());
    }
    return entry;
}

json::Value sources_topic(const ModelState& state, int64_t now_ms) {
    json::Object items;
    for (const auto& [id, source] : state.sources) {
        items.insert_or_assign(uuid_text(id), source_entry(*source, now_ms));
    }
    return json::Object{{"items", std::move(items)}};
}

std::string_view monitor_word(Monitor monitor) {
    switch (monitor) {
        case Monitor::monitor_only:
            return "monitor_only";
        case Monitor::monitor_and_output:
            return "monitor_and_output";
        case Monitor::off:
            break;
    }
    return "off";
}

std::string_view monitor_when_word(MonitorWhen when) {
    switch (when) {
        case MonitorWhen::always:
            return "always";
        case MonitorWhen::on_air:
            return "on_air";
        case MonitorWhen::setting:
            break;
    }
    return "setting";
}

json::Value audio_entry(const Source& source, const AudioSettings& audio) {
    json::Value volume_db;
    json::Value volume_percent(0.0);
    if (audio.gain_db) {
        const double gain = *audio.gain_db;
        volume_db = finite_or_null(rounded(gain, 10.0));
        const double percent = std::clamp(100.0 * std::pow(10.0, gain / 60.0), 0.0, 100.0);
        volume_percent = finite_or_null(rounded(percent, 10.0));
    }
    json::Array sends;
    if (audio.monitor_sends) {
        for (float level : *audio.monitor_sends) {
            sends.emplace_back(finite_or_null(level));
        }
    } else {
        sends = json::Array{audio.monitor == Monitor::off ? 0.0 : 1.0, 0.0, 0.0, 0.0};
    }
    const double viewer = audio.viewer_volume;
    return json::Object{
        {"group", optional_id(audio.group)},
        {"id", id_value(source.id)},
        {"monitor", monitor_word(audio.monitor)},
        {"monitor_sends", std::move(sends)},
        {"monitor_when", monitor_when_word(audio.monitor_when)},
        {"muted", audio.muted},
        {"name", std::string(source.name.text())},
        {"slider_order", int64_t{audio.sort_order}},
        {"stem", audio.stem},
        {"tracks", audio_tracks_object(audio.tracks)},
        {"viewer_muted", audio.viewer_muted},
        {"viewer_volume", std::isfinite(viewer)
                              ? json::Value(rounded(std::clamp(viewer, 0.0, 1.0), 100.0))
                              : json::Value()},
        {"visibility", audio_visibility_word(audio.visibility)},
        {"volume_db", std::move(volume_db)},
        {"volume_percent", std::move(volume_percent)}};
}

json::Value audio_topic(const ModelState& state) {
    json::Object items;
    for (const auto& [id, source] : state.sources) {
        if (source->audio) {
            items.insert_or_assign(uuid_text(id), audio_entry(*source, *source->audio));
        }
    }
    return json::Object{{"items", std::move(items)}};
}

json::Value automations_topic(const ModelState& state) {
    json::Object items;
    for (const auto& [id, rule] : state.rules) {
        auto [key, entry] = automation_entry(*rule);
        items.insert_or_assign(std::move(key), std::move(entry));
    }
    return json::Object{{"items", std::move(items)}};
}

json::Value audio_groups_topic(const ModelState& state) {
    json::Object items;
    for (const auto& [id, group] : state.audio_groups) {
        auto [key, entry] = audio_group_entry(state, *group);
        items.insert_or_assign(std::move(key), std::move(entry));
    }
    return json::Object{{"items", std::move(items)}};
}

std::string_view track_kind_word(MixTrackKind kind) {
    switch (kind) {
        case MixTrackKind::program:
            return "program";
        case MixTrackKind::send:
            return "send";
        case MixTrackKind::hidden:
            return "hidden";
        case MixTrackKind::other:
            return "other";
        case MixTrackKind::stem:
            return "stem";
        case MixTrackKind::source:
            break;
    }
    return "source";
}

json::Array id_texts(const std::vector<Uuid>& ids) {
    json::Array out;
    for (const Uuid& id : ids) {
        out.emplace_back(id_value(id));
    }
    return out;
}

json::Value mixer_row(const MixerMember& member) {
    return json::Object{{"in_vod", member.in_vod},
                        {"kind", track_kind_word(member.kind)},
                        {"label", member.label},
                        {"muted", member.muted},
                        {"sources", id_texts(member.members)},
                        {"track", member.track_name},
                        {"volume", finite_or_null(member.volume)}};
}

json::Value viewer_mixer(const MixerLayout& layout) {
    uint64_t silent = 0;
    json::Array loose;
    for (const MixerMember& member : layout.ungrouped) {
        silent += member.kind == MixTrackKind::stem ? 1 : 0;
        loose.push_back(mixer_row(member));
    }
    json::Array groups;
    for (const MixerGroup& group : layout.groups) {
        json::Array rows;
        for (const MixerMember& member : group.members) {
            silent += member.kind == MixTrackKind::stem ? 1 : 0;
            rows.push_back(mixer_row(member));
        }
        groups.emplace_back(
            json::Object{{"id", group.id}, {"name", group.name}, {"rows", std::move(rows)}});
    }
    json::Array vod;
    for (const std::string& label : layout.vod_labels) {
        vod.emplace_back(label);
    }
    return json::Object{{"groups", std::move(groups)},       {"loose", std::move(loose)},
                        {"shown", layout.several},           {"silent_sliders", silent},
                        {"sliders", uint64_t{layout.count}}, {"vod", std::move(vod)}};
}

json::Value quillet_topic(const ModelState& state, int64_t now_ms) {
    const std::vector<MixEntry> entries = live_mix_entries(state, false);
    const std::vector<MixTrack> tracks =
        build_mix_tracks(state, entries, transition_has_audio(state), now_ms);
    json::Array rows;
    for (const MixTrack& track : tracks) {
        rows.emplace_back(json::Object{
            {"in_vod", track_in_vod_mix(track)},
            {"kind", track_kind_word(track.kind)},
            {"label", track.display_name ? json::Value(*track.display_name) : json::Value()},
            {"name", track.track_name},
            {"sources", track.members ? json::Value(id_texts(*track.members)) : json::Value()}});
    }
    const AudioTrackPlan plan = audio_channels(state);
    json::Array not_sent;
    for (const AudioChannel& channel : plan.channels) {
        if (channel.visibility == AudioVisibility::not_sent) {
            not_sent.emplace_back(id_value(channel.id));
        }
    }
    return json::Object{
        {"has_stinger", transition_has_audio(state)},
        {"mixer", viewer_mixer(mixer_layout(tracks))},
        {"not_sent", std::move(not_sent)},
        {"slider_limit", 8},
        {"sliders_used", track_plan_of(plan, false).sliders_used},
        {"tracks", std::move(rows)},
        {"transitions",
         audio_visibility_word(state.transition_audio.value_or(AudioVisibility::hidden_keep_vod))}};
}

int64_t saturating_sub(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) {
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return out;
}

}  // namespace

std::string_view audio_visibility_word(AudioVisibility visibility) {
    switch (visibility) {
        case AudioVisibility::public_drop_vod:
            return "public_drop_vod";
        case AudioVisibility::hidden_keep_vod:
            return "hidden_keep_vod";
        case AudioVisibility::hidden_drop_vod:
            return "hidden_drop_vod";
        case AudioVisibility::not_sent:
            return "not_sent";
        case AudioVisibility::public_:
            break;
    }
    return "public";
}

bool is_scene_id(const ModelState& state, const Uuid& id) {
    return state.scenes.contains(id);
}

std::optional<std::pair<std::string, json::Value>> scene_state_entry(const ModelState& state,
                                                                     uint64_t index,
                                                                     const Uuid& scene_id) {
    const Scene* scene = find_scene(state, scene_id);
    if (scene == nullptr) {
        return std::nullopt;
    }
    json::Object from;
    for (const auto& [pair, transition] : state.transition_pairs) {
        if (pair.second == scene_id) {
            from.insert_or_assign(uuid_text(pair.first), transition_state_object(transition));
        }
    }
    std::string key = uuid_text(scene_id);
    json::Value entry = json::Object{
        {"id", key},
        {"index", index},
        {"name", std::string(scene->name.text())},
        {"transition",
         scene->transition_in ? transition_state_object(*scene->transition_in) : json::Value()},
        {"transition_from", std::move(from)}};
    return std::pair{std::move(key), std::move(entry)};
}

std::pair<std::string, json::Value> automation_entry(const Rule& rule) {
    std::string key = uuid_text(rule.id);
    json::Value entry = json::Object{{"enabled", rule.enabled}, {"id", key}, {"name", rule.name}};
    return {std::move(key), std::move(entry)};
}

std::pair<std::string, json::Value> audio_group_entry(const ModelState& state,
                                                      const AudioGroup& group) {
    json::Array members;
    for (const auto& [id, source] : state.sources) {
        if (source->audio && source->audio->group == group.id) {
            members.emplace_back(id_value(id));
        }
    }
    std::string key = uuid_text(group.id);
    json::Value entry =
        json::Object{{"id", key},
                     {"kind", group.kind == AudioGroupKind::send ? "send" : "folder"},
                     {"members", std::move(members)},
                     {"name", group.name},
                     {"send_visibility", audio_visibility_word(group.send_visibility)}};
    return {std::move(key), std::move(entry)};
}

json::Value timer_state_json(const PropertyBag& props, int64_t now_ms) {
    const TimerView view = timer_settings(props);
    int64_t raw = view.count_up ? 0 : view.duration_ms;
    if (view.state) {
        if (view.state->running) {
            raw = view.count_up ? saturating_sub(now_ms, view.state->anchor_ms)
                                : saturating_sub(view.state->anchor_ms, now_ms);
        } else {
            raw = view.state->value_ms;
        }
    }
    const int64_t value = std::clamp<int64_t>(raw, 0, timer_max_ms);
    const bool running =
        view.state && view.state->running && (view.count_up || now_ms < view.state->anchor_ms);
    const bool finished = !view.count_up && raw < 1;
    std::string text;
    if (finished && !view.zero_text.empty()) {
        text = view.zero_text;
    } else {
        text =
            format_timer_seconds(view.count_up ? value / 1000 : (value + 999) / 1000, view.format);
    }
    const json::Value anchor = running ? json::Value(view.state->anchor_ms) : json::Value();
    return json::Object{{"duration_ms", view.duration_ms},
                        {"ends_at_ms", view.count_up ? json::Value() : anchor},
                        {"finished", finished},
                        {"mode", view.count_up ? "count_up" : "countdown"},
                        {"running", running},
                        {"started_at_ms", view.count_up ? anchor : json::Value()},
                        {"text", std::move(text)},
                        {"value_ms", static_cast<uint64_t>(value)}};
}

json::Value clip_wall_state_json(const PropertyBag& props, int64_t now_ms) {
    constexpr int64_t ease_to_stop_ms = 800;
    const ClipWallSettings settings = clip_wall_settings(props);
    const Drift& drift = settings.state.drift;
    bool moving = false;
    if (settings.drift_speed > 0 || settings.push_in > 0) {
        moving = !drift.paused || (drift.anchor_ms != 0 &&
                                   saturating_sub(now_ms, drift.anchor_ms) < ease_to_stop_ms);
    }
    const WallState& wall = settings.state;
    return json::Object{
        {"dim_others", wall.dim_others},
        {"focus", wall.focus ? json::Value(wall.focus->tile) : json::Value()},
        {"folder", settings.folder},
        {"highlight", wall.highlight ? json::Value(*wall.highlight) : json::Value()},
        {"moving", moving},
        {"paused", drift.paused},
        {"swaps", clip_wall_swaps(wall.swaps)}};
}

json::Value model_topic_state(const ModelState& state, std::string_view topic, int64_t now_ms) {
    if (topic == "scenes") {
        return scenes_topic(state);
    }
    if (topic == "layers") {
        return layers_topic(state);
    }
    if (topic == "filters") {
        return filters_topic(state);
    }
    if (topic == "sources") {
        return sources_topic(state, now_ms);
    }
    if (topic == "audio") {
        return audio_topic(state);
    }
    if (topic == "automations") {
        return automations_topic(state);
    }
    if (topic == "audio_groups") {
        return audio_groups_topic(state);
    }
    if (topic == "quillet") {
        return quillet_topic(state, now_ms);
    }
    return json::Value();
}

json::Value model_topic_state(const ModelState& state, std::string_view topic) {
    return model_topic_state(state, topic, now_unix_ms());
}

}  // namespace tandra::control
