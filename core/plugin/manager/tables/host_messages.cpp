// What a live host's messages do to the manager's tables: each is checked against the tables
// and fixed limits first, and a failed check is one violation of the plug-in (the hosts count
// them: the third disables it). Runs on the host's reader thread under the "plugins" lock; the
// sinks and the layout listener are called once it is released.

#include <algorithm>

#include <fmt/format.h>

#include "json/text_reader.h"
#include "plugin/manager/tables/manager_shared.h"

namespace tandra::plugin::manager {

namespace {

using protocol::PluginMessage;

inline constexpr size_t max_info_bytes = 8 * 1024 * 1024;
inline constexpr size_t max_commit_label = 256;
inline constexpr size_t max_commit_values = 1024 * 1024;
inline constexpr size_t max_readout_text = 4000;
inline constexpr uint64_t max_filter_latency_ns = 10'000'000'000;

host::MessageHandled violation(std::string text) {
    return host::MessageHandled{std::move(text), {}};
}

host::MessageHandled done(std::function<void()> after = {}) {
    return host::MessageHandled{std::nullopt, std::move(after)};
}

bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

bool valid_side(uint32_t side) {
    return side >= 1 && side <= max_source_side;
}

// The instance a message names, by kind; none for the kinds that name none.
std::optional<uint64_t> named_instance(const PluginMessage& message) {
    return std::visit(
        [](const auto& m) -> std::optional<uint64_t> {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, protocol::PluginInfo> ||
                          std::is_same_v<M, protocol::Heartbeat> ||
                          std::is_same_v<M, protocol::HostHello> ||
                          std::is_same_v<M, protocol::PluginFailed>) {
                return std::nullopt;
            } else if constexpr (requires { m.instance; }) {
                return m.instance;
            } else {
                return std::nullopt;
            }
        },
        message);
}

}  // namespace

host::MessageHandled Manager::Shared::handle_host_message(std::string_view plugin_id_view,
                                                          Hosts& hosts, HostRecord& host,
                                                          link::ReceivedMessage& received) {
    const std::string plugin_id(plugin_id_view);
    const PluginMessage& message = received.message;

    // A frame that answers a request given up earlier is let go quietly.
    auto given_up = [&](uint64_t id, uint64_t frame, uint8_t slot, uint32_t serial) {
        InstanceRecord* record = instance(id);
        if (record == nullptr || record->plugin_id != plugin_id) {
            return false;
        }
        auto found = std::find(record->abandoned_requests.begin(), record->abandoned_requests.end(),
                               GivenUpRequest{frame, serial, slot});
        if (found == record->abandoned_requests.end()) {
            return false;
        }
        record->abandoned_requests.erase(found);
        return true;
    };
    if (auto* frame = std::get_if<protocol::FrameDone>(&message)) {
        if (given_up(frame->instance, frame->request, frame->slot, frame->generation)) {
            return done();
        }
    } else if (auto* failed = std::get_if<protocol::FrameFailed>(&message)) {
        if (given_up(failed->instance, failed->request, failed->slot, failed->generation)) {
            return done();
        }
    }

    if (auto* info = std::get_if<protocol::PluginInfo>(&message)) {
        if (info->plugin_id != plugin_id || info->info.size() > max_info_bytes) {
            return violation("plugin info for another plugin");
        }
        auto parsed = json::parse_json_value(info->info);
        const json::Value* id = parsed ? parsed->find("id") : nullptr;
        if (id == nullptr || !id->is_string() || *id->if_string() != plugin_id) {
            return violation("plugin info for another plugin");
        }
        host.info = info->info;
        return done();
    }
    const std::optional<uint64_t> named = named_instance(message);
    auto* log = std::get_if<protocol::Log>(&message);
    if (log != nullptr && log->instance == 0) {
        std::string text = log->text;
        const uint8_t level = log->level;
        return done([this, plugin_id, level, text] { log_line(plugin_id, level, text); });
    }
    InstanceRecord* record = named ? instance(*named) : nullptr;
    if (record == nullptr || record->plugin_id != plugin_id) {
        return violation("instance does not belong to this host");
    }
    const uint64_t id = *named;

    if (log != nullptr) {
        std::string line = "[" + record->source_key + "] " + log->text;
        const uint8_t level = log->level;
        return done([this, plugin_id, level, line] { log_line(plugin_id, level, line); });
    }
    if (auto* open = std::get_if<protocol::OpenWindow>(&message)) {
        if (record->preview_of) {
            return violation("a preview cannot own windows");
        }
        const WindowKey key{id, open->window};
        if (!tables.windows.contains(key)) {
            if (tables.windows.size() >= max_studio_windows) {
                return violation("too many Studio plugin windows");
            }
            const size_t own =
                std::count_if(tables.windows.begin(), tables.windows.end(), [&](const auto& entry) {
                    const InstanceRecord* owner = instance(entry.first.instance);
                    return owner != nullptr && owner->plugin_id == plugin_id;
                });
            if (own >= max_plugin_windows) {
                return violation("too many plugin windows");
            }
        }
        auto window = parse_window_description(open->window, open->description);
        if (!window) {
            return violation("invalid window description");
        }
        std::vector<uint64_t> stale;
        for (const auto& [preview, r] : tables.instances) {
            if (r.preview_of && r.preview_of->owner == id && r.preview_of->window == open->window &&
                !prop_is_preview(*window, r.preview_of->element)) {
                stale.push_back(preview);
            }
        }
        for (uint64_t preview : stale) {
            close_preview_instance(hosts, preview);
        }
        tables.windows.insert_or_assign(key, std::move(*window));
        return done();
    }
    if (auto* close = std::get_if<protocol::CloseWindow>(&message)) {
        if (!tables.windows.contains(WindowKey{id, close->window})) {
            return violation("closing an unknown window");
        }
        close_window(hosts, id, close->window);
        return done();
    }
    if (auto* commit = std::get_if<protocol::CommitProperties>(&message)) {
        if (record->preview_of) {
            return violation("a preview has no properties to set");
        }
        if (blank(commit->label) || commit->label.size() > max_commit_label ||
            commit->values.size() > max_commit_values) {
            return violation("invalid property commit");
        }
        auto values = json::parse_json_value(commit->values);
        if (!values) {
            return violation("property commit isn't JSON");
        }
        if (!values->is_object() || !valid_property_values(*values->if_object())) {
            return violation("invalid property commit");
        }
        if (tables.commits.size() >= max_waiting_commits) {
            return violation("too many property commits waiting");
        }
        json::Object entry;
        entry.emplace("label", commit->label);
        entry.emplace("source", record->source_key);
        entry.emplace("type_id", fmt::format("plugin.{}/{}", plugin_id, record->type_id));
        entry.emplace("values", std::move(*values));
        tables.commits.push_back(json::Value(std::move(entry)));
        return done();
    }
    if (auto* readout = std::get_if<protocol::SetReadout>(&message)) {
        if (!valid_plugin_key(readout->key) || readout->value.size() > max_readout_text) {
            return violation("invalid readout");
        }
        std::erase_if(tables.readouts,
                      [&](const auto& entry) { return !tables.instances.contains(entry.first); });
        auto& map = tables.readouts[id];
        if (map.size() < max_readout_keys || map.contains(readout->key)) {
            map[readout->key] = readout->value;
        }
        return done();
    }
    if (auto* caption = std::get_if<protocol::SetCaption>(&message)) {
        if (caption->text.size() > max_readout_text) {
            return violation("invalid caption");
        }
        CaptionSink sink;
        {
            std::lock_guard guard(captions_lock);
            sink = caption_sink;
        }
        std::string text = caption->text;
        return done([sink, plugin_id, text] {
            if (sink) {
                sink(plugin_id, text);
            }
        });
    }
    if (auto* layout = std::get_if<protocol::FilterLayout>(&message)) {
        if (!record->filter_rings) {
            return violation("a layout from an instance that isn't an audio filter");
        }
        if (layout->mode > 3 || layout->value > max_filter_latency_ns) {
            return violation("invalid filter layout");
        }
        const FilterLayoutRecord next{layout->mode, layout->value};
        const bool changed = record->filter_layout != next;
        record->filter_layout = next;
        return done([this, changed] {
            if (changed) {
                notify_layout_listener();
            }
        });
    }
    auto sized = [&](uint32_t width, uint32_t height) {
        if (!valid_side(width) || !valid_side(height)) {
            return violation("invalid source dimensions");
        }
        record->reported_size = std::pair(width, height);
        if (!record->ready) {
            ++record->epoch;  // slots given before this run can't be kept
        }
        record->ready = true;
        record->status_text.reset();
        return done();
    };
    if (auto* created = std::get_if<protocol::InstanceCreated>(&message)) {
        return sized(created->width, created->height);
    }
    if (auto* resized = std::get_if<protocol::SourceSize>(&message)) {
        return sized(resized->width, resized->height);
    }
    if (auto* failed = std::get_if<protocol::InstanceFailed>(&message)) {
        record->status_text = failed->reason;
        return done();
    }
    if (auto* error = std::get_if<protocol::InstanceError>(&message)) {
        record->status_text = error->reason;
        return done();
    }
    auto frame_matches = [&](uint64_t frame, uint8_t slot,
                             uint32_t serial) -> std::optional<std::string> {
        if (!record->frame_slots) {
            return "frame without slots";
        }
        if (!record->pending_request) {
            return "unsolicited frame";
        }
        const PendingRequest& pending = *record->pending_request;
        const FrameSlotSet& slots = *record->frame_slots;
        if (frame != pending.frame || slot != pending.slot || serial != pending.serial ||
            pending.serial != slots.serial || slot >= slots.slots.size() ||
            !valid_side(slots.width) || !valid_side(slots.height) ||
            record->delivered_frames.size() >= slots.slots.size()) {
            return "frame does not match its request";
        }
        return std::nullopt;
    };
    if (auto* frame = std::get_if<protocol::FrameDone>(&message)) {
        if (auto failed = frame_matches(frame->request, frame->slot, frame->generation)) {
            return violation(*failed);
        }
        const uint8_t transport = record->frame_slots->transport;
        const bool synchronised = transport == slots_d3d12    ? !frame->flag && frame->fence != 0
                                  : transport == slots_dmabuf ? false
                                                              : !frame->flag && frame->fence == 0;
        if (!synchronised) {
            return violation("invalid frame synchronization");
        }
        const PendingRequest pending = *std::exchange(record->pending_request, std::nullopt);
        record->delivered_frames.push_back(DeliveredFrame{
            std::nullopt, settings.clock->monotonic(), pending.sent_at, frame->request,
            frame->fence, frame->generation, frame->render_us, frame->slot});
        return done();
    }
    if (auto* failed = std::get_if<protocol::FrameFailed>(&message)) {
        if (auto mismatch = frame_matches(failed->request, failed->slot, failed->generation)) {
            return violation(*mismatch);
        }
        const PendingRequest pending = *std::exchange(record->pending_request, std::nullopt);
        ++record->perf.failed;
        ++record->lifetime.failed;
        record->status_text = failed->reason;
        record->delivered_frames.push_back(
            DeliveredFrame{failed->reason, settings.clock->monotonic(), pending.sent_at,
                           failed->request, 0, failed->generation, 0, failed->slot});
        return done();
    }
    if (auto* asked = std::get_if<protocol::SecretRequest>(&message)) {
        std::optional<std::string> reference;
        for (const auto& [key, window] : tables.windows) {
            if (key.instance != id || !prop_is_secret(window, asked->key)) {
                continue;
            }
            auto value = window.values.find(asked->key);
            if (value == window.values.end()) {
                continue;
            }
            const json::Value* v = value->second.find("v");
            const json::Value* secret = v != nullptr ? v->find("secret") : nullptr;
            if (secret != nullptr && secret->is_string()) {
                reference = *secret->if_string();
                break;
            }
        }
        if (!reference) {
            if (auto values = json::parse_json_value(record->values_json)) {
                const json::Value* member = values->find(asked->key);
                const json::Value* v = member != nullptr ? member->find("v") : nullptr;
                const json::Value* secret = v != nullptr ? v->find("secret") : nullptr;
                if (secret != nullptr && secret->is_string()) {
                    reference = *secret->if_string();
                }
            }
        }
        const uint64_t request = asked->request;
        const uint64_t token = host.host_token;
        return done([this, token, plugin_id, reference, request] {
            std::optional<std::string> value;
            if (reference) {
                SecretStore store;
                {
                    std::lock_guard guard(secrets_lock);
                    store = secret_store;
                }
                if (store) {
                    value = store(plugin_id, *reference);
                }
            }
            // Sent only to the run that asked, under the lock that keeps its link alive.
            auto locked = lock();
            auto found = locked.hosts.find(plugin_id);
            if (found != locked.hosts.end() && found->second.host_token == token &&
                found->second.link) {
                found->second.link->send(
                    protocol::SecretReply{request, value.has_value(), value.value_or("")});
            }
        });
    }
    return violation("unexpected host message");
}

}  // namespace tandra::plugin::manager
