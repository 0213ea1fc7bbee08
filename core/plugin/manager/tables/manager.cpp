#include "plugin/manager/tables/manager.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>
#include <tuple>

#include <fmt/format.h>

#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/link/announce.h"
#include "plugin/manager/plugin_audio_feeds.h"
#include "plugin/manager/tables/manager_shared.h"
#include "plugin/manager/tables/transport_codes.h"

namespace tandra::plugin::manager {

using namespace std::chrono_literals;
namespace state = host::state;

std::string_view slots_transport_name(uint8_t code) {
    switch (code) {
        case slots_shared_memory:
            return "shared memory";
        case slots_dmabuf:
            return "dmabuf + sync_file";
        case slots_d3d12:
            return "D3D12 shared handle + fence";
        case slots_iosurface:
            return "IOSurface";
        default:
            return "unknown";
    }
}

bool valid_plugin_key(std::string_view key) {
    if (key.empty() || key.size() > 64) {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

bool valid_property_values(const json::Object& values) {
    if (values.size() > 8192) {
        return false;
    }
    for (const auto& [key, value] : values) {
        if (!valid_plugin_key(key)) {
            return false;
        }
        if (value.is_null()) {
            continue;
        }
        const json::Value* t = value.find("t");
        if (!value.is_object() || t == nullptr || !t->is_string() || value.find("v") == nullptr) {
            return false;
        }
    }
    return true;
}

void collect_audio_feed_props(const json::Value& props,
                              std::vector<std::pair<std::string, bool>>& out) {
    const json::Array* list = props.if_array();
    if (list == nullptr) {
        return;
    }
    for (const json::Value& element : *list) {
        if (!element.is_object()) {
            continue;
        }
        const json::Value* type = element.find("type");
        const bool group = type != nullptr && type->is_string() && *type->if_string() == "group";
        if (group) {
            if (const json::Value* inner = element.find("props")) {
                collect_audio_feed_props(*inner, out);
            }
            continue;
        }
        const json::Value* feed = element.find("audio_feed");
        const json::Value* key = element.find("key");
        if (feed != nullptr && feed->if_bool() != nullptr && *feed->if_bool() && key != nullptr &&
            key->is_string()) {
            const bool device =
                type != nullptr && type->is_string() && *type->if_string() == "deviceref";
            out.emplace_back(*key->if_string(), device);
        }
    }
}

namespace {

// The first entry of info's "sources" that is an object whose "id" is `type_id` and for which
// `also` holds.
template <typename F>
const json::Value* find_source(const std::optional<json::Value>& info, std::string_view type_id,
                               F also) {
    if (!info || !info->is_object()) {
        return nullptr;
    }
    const json::Value* sources = info->find("sources");
    if (sources == nullptr || !sources->is_array()) {
        return nullptr;
    }
    for (const json::Value& entry : *sources->if_array()) {
        const json::Value* id = entry.find("id");
        if (entry.is_object() && id != nullptr && id->is_string() && *id->if_string() == type_id &&
            also(entry)) {
            return &entry;
        }
    }
    return nullptr;
}

bool member_true(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member != nullptr && member->if_bool() != nullptr && *member->if_bool();
}

const json::Value null_value;

const json::Value& member_or_null(const json::Value* value, std::string_view key) {
    if (value == nullptr) {
        return null_value;
    }
    const json::Value* member = value->find(key);
    return member != nullptr ? *member : null_value;
}

}  // namespace

std::pair<bool, uint64_t> audio_filter_buses(const std::optional<json::Value>& info,
                                             std::string_view type_id) {
    const json::Value* entry =
        find_source(info, type_id, [](const json::Value& e) { return member_true(e, "filter"); });
    if (entry == nullptr) {
        return {false, 0};
    }
    const json::Value& outputs = member_or_null(&member_or_null(entry, "schema"), "outputs");
    if (!outputs.is_array()) {
        return {true, 1};
    }
    return {true, std::min<uint64_t>(outputs.if_array()->size() + 1, 4)};
}

json::Value host_state_json(const HostState& state) {
    json::Object out;
    std::visit(
        [&](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, state::Starting>) {
                out.emplace("state", "starting");
            } else if constexpr (std::is_same_v<S, state::Running>) {
                out.emplace("state", "running");
            } else if constexpr (std::is_same_v<S, state::Restarting>) {
                out.emplace("state", "restarting");
                out.emplace("in_ms", s.in_ms);
                out.emplace("why", s.why);
            } else if constexpr (std::is_same_v<S, state::Disabled>) {
                out.emplace("state", "disabled");
                out.emplace("why", s.why);
            } else {
                out.emplace("state", "missing");
                out.emplace("why", s.why);
            }
        },
        state);
    return json::Value(std::move(out));
}

std::optional<json::Value> parse_info(const std::optional<std::string>& info) {
    if (!info) {
        return std::nullopt;
    }
    auto parsed = json::parse_json_value(*info);
    if (!parsed) {
        return std::nullopt;
    }
    return std::move(*parsed);
}

// ---- Shared ----

host::HostLink* Manager::Shared::link_of(Hosts& hosts, const std::string& plugin_id) {
    auto found = hosts.find(plugin_id);
    return found == hosts.end() ? nullptr : found->second.link.get();
}

InstanceRecord* Manager::Shared::instance(uint64_t id) {
    auto found = tables.instances.find(id);
    return found == tables.instances.end() ? nullptr : &found->second;
}

namespace {

// A feed ring as the audio cycle writes it.
class FeedRing final : public PluginFeedRing {
  public:
    explicit FeedRing(std::shared_ptr<ring::RingWriter> ring) : ring_(std::move(ring)) {}
    void write(std::span<const float> stereo, std::size_t frames,
               std::chrono::nanoseconds captured) override {
        ring::write_ring(*ring_, stereo.first(std::min(stereo.size(), frames * 2)),
                         static_cast<uint64_t>(captured.count()));
    }

  private:
    std::shared_ptr<ring::RingWriter> ring_;
};

bool send_to(host::HostLink* link, protocol::PluginMessage message) {
    return link != nullptr && link->send(std::move(message));
}

}  // namespace

bool Manager::Shared::sync_audio_feeds(host::HostLink* link, uint64_t id, InstanceRecord& record,
                                       const std::optional<json::Value>& info) {
    std::vector<std::pair<std::string, bool>> wanted;
    if (const json::Value* entry = find_source(info, record.type_id, [](auto&) { return true; })) {
        collect_audio_feed_props(member_or_null(&member_or_null(entry, "schema"), "props"), wanted);
    }
    if (wanted.empty() && record.feeds.empty()) {
        return false;
    }
    json::Value values;
    if (auto parsed = json::parse_json_value(record.values_json)) {
        values = std::move(*parsed);
    }
    bool changed = false;
    std::erase_if(record.feeds, [&](const AudioFeed& feed) {
        const bool still = std::any_of(wanted.begin(), wanted.end(),
                                       [&](const auto& w) { return w.first == feed.key; });
        if (!still) {
            send_to(link, protocol::DetachFeed{id, feed.key});
            changed = changed || feed.target.kind != FeedTarget::Kind::none;
        }
        return !still;
    });
    for (const auto& [key, device] : wanted) {
        const json::Value& value = values.is_object() ? member_or_null(&values, key) : null_value;
        const json::Value& v = member_or_null(&value, "v");
        FeedTarget target;
        if (device) {
            target = {FeedTarget::Kind::device, v.is_string() ? *v.if_string() : std::string()};
        } else if (v.is_string() && !v.if_string()->empty()) {
            target = {FeedTarget::Kind::node, *v.if_string()};
        }
        auto existing = std::find_if(record.feeds.begin(), record.feeds.end(),
                                     [&](const AudioFeed& f) { return f.key == key; });
        if (existing != record.feeds.end()) {
            if (!(existing->target == target)) {
                existing->target = std::move(target);
                changed = true;
            }
            continue;
        }
        auto made = ring::create_writer_ring(ring::feed_channels, ring::feed_capacity);
        if (!made) {
            record.status_text = "Its audio feed couldn't be set up: " + made.error().message;
            continue;
        }
        AudioFeed feed{key, std::move(target),
                       std::make_shared<ring::RingWriter>(std::move(*made))};
        if (link != nullptr && link->connection) {
            link::announce_input_ring(*link->connection, id, key, *feed.ring);
        }
        changed = changed || feed.target.kind != FeedTarget::Kind::none;
        record.feeds.push_back(std::move(feed));
    }
    return changed;
}

bool Manager::Shared::bind_instance(host::HostLink& link, uint64_t id, InstanceRecord& record,
                                    const std::optional<json::Value>& info) {
    if (record.preview_of) {
        return false;
    }
    if (!record.output_audio && info) {
        if (find_source(info, record.type_id,
                        [](const json::Value& e) { return member_true(e, "audio"); })) {
            auto made =
                ring::create_reader_ring(ring::own_sound_channels, ring::own_sound_capacity);
            if (made) {
                record.output_audio = std::move(*made);
            } else {
                record.status_text = "Its audio couldn't be set up: " + made.error().message;
            }
        }
    }
    const auto [filter, buses] = audio_filter_buses(info, record.type_id);
    if (filter && !record.filter_rings) {
        auto input = ring::create_writer_ring(ring::filter_input_channels, ring::filter_capacity);
        auto output = input ? ring::create_reader_ring(static_cast<uint32_t>(2 * buses),
                                                       ring::filter_capacity)
                            : Result<ring::RingReader>(fail(input.error().message));
        if (input && output) {
            auto reader = std::make_shared<LockedRingReader>();
            reader->reader = std::move(*output);
            record.filter_rings = FilterRings{std::make_shared<ring::RingWriter>(std::move(*input)),
                                              std::move(reader), buses};
        } else {
            record.status_text = "Its sound couldn't be set up: " +
                                 (input ? output.error().message : input.error().message);
        }
    }
    link.send(protocol::CreateInstance{id, record.type_id, record.values_json});
    if (record.shown) {
        link.send(protocol::SetActive{id, true});
    }
    if (link.connection) {
        if (record.output_audio) {
            link::announce_output_ring(*link.connection, id, *record.output_audio);
        }
        if (record.filter_rings) {
            {
                std::lock_guard reader(record.filter_rings->output->lock);
                link::announce_output_ring(*link.connection, id,
                                           record.filter_rings->output->reader);
            }
            link::announce_input_ring(*link.connection, id, "", *record.filter_rings->input);
            record.filter_layout.reset();
        }
        for (const AudioFeed& feed : record.feeds) {
            link::announce_input_ring(*link.connection, id, feed.key, *feed.ring);
        }
    }
    return sync_audio_feeds(&link, id, record, info);
}

void Manager::Shared::close_preview_instance(Hosts& hosts, uint64_t id) {
    auto found = tables.instances.find(id);
    if (found == tables.instances.end() || !found->second.preview_of) {
        return;
    }
    InstanceRecord record = std::move(found->second);
    tables.instances.erase(found);
    tables.instance_by_source.erase(record.source_key);
    send_to(link_of(hosts, record.plugin_id), protocol::DestroyInstance{id});
}

void Manager::Shared::drop_plugin_windows(Hosts& hosts, const std::string& plugin_id) {
    std::vector<uint64_t> ids;
    for (const auto& [id, record] : tables.instances) {
        if (record.plugin_id == plugin_id) {
            ids.push_back(id);
        }
    }
    std::erase_if(tables.windows, [&](const auto& entry) {
        return std::find(ids.begin(), ids.end(), entry.first.instance) != ids.end();
    });
    for (uint64_t id : ids) {
        close_preview_instance(hosts, id);
    }
}

void Manager::Shared::end_run(Hosts& hosts, const std::string& plugin_id) {
    drop_plugin_windows(hosts, plugin_id);
    for (auto& [id, record] : tables.instances) {
        if (record.plugin_id == plugin_id) {
            record.ready = false;
            record.pending_request.reset();
            record.abandoned_requests.clear();
            record.delivered_frames.clear();
        }
    }
}

bool Manager::Shared::close_window(Hosts& hosts, uint64_t id, const std::string& window) {
    const InstanceRecord* record = instance(id);
    host::HostLink* link = record != nullptr ? link_of(hosts, record->plugin_id) : nullptr;
    if (link == nullptr) {
        return false;
    }
    auto found = tables.windows.find(WindowKey{id, window});
    if (found == tables.windows.end()) {
        return false;
    }
    if (!link->send(protocol::WindowEvent{id, window, "", 2, 0, 0, 0})) {
        return false;
    }
    tables.windows.erase(found);
    std::vector<uint64_t> previews;
    for (const auto& [preview, r] : tables.instances) {
        if (r.preview_of && r.preview_of->owner == id && r.preview_of->window == window) {
            previews.push_back(preview);
        }
    }
    for (uint64_t preview : previews) {
        close_preview_instance(hosts, preview);
    }
    return true;
}

void Manager::Shared::publish_feeds() {
    std::vector<PluginFeed> feeds;
    for (const auto& [id, record] : tables.instances) {
        for (const AudioFeed& feed : record.feeds) {
            if (feed.target.kind == FeedTarget::Kind::none) {
                continue;
            }
            PluginFeed out;
            out.kind = feed.target.kind == FeedTarget::Kind::device ? plugin_feed_of_device
                                                                    : plugin_feed_of_source;
            out.name = feed.target.id;
            out.second = feed.key;
            out.ring = std::make_shared<FeedRing>(feed.ring);
            out.owner = id;
            feeds.push_back(std::move(out));
        }
    }
    std::sort(feeds.begin(), feeds.end(), [](const PluginFeed& a, const PluginFeed& b) {
        return std::tie(a.owner, a.second) < std::tie(b.owner, b.second);
    });
    publish_plugin_audio_feeds(std::move(feeds));
}

void Manager::Shared::notify_layout_listener() {
    std::function<void()> copy;
    {
        std::lock_guard guard(listener_lock);
        copy = listener;
    }
    if (copy) {
        copy();
    }
}

void Manager::Shared::log_line(std::string_view plugin_id, uint8_t level, std::string_view line) {
    LogSink sink;
    {
        std::lock_guard guard(log_lock);
        sink = log_sink;
    }
    if (sink) {
        sink(plugin_id, level, line);
        return;
    }
    std::fputs(fmt::format("[plugin {}] {}\n", plugin_id, line).c_str(), stderr);
}

// ---- Manager ----

std::shared_ptr<Manager> Manager::make(ManagerSettings settings) {
    return std::shared_ptr<Manager>(new Manager(std::move(settings)));
}

Manager::Manager(ManagerSettings settings) : shared_(std::make_shared<Shared>()) {
    shared_->settings = std::move(settings);
    if (!shared_->settings.clock) {
        shared_->settings.clock = host::system_host_clock();
    }
    Shared* s = shared_.get();  // the hosts, which use it, end before it does
    host::HostSettings hosts;
    hosts.installed = s->settings.installed;
    hosts.host_program = s->settings.host_program;
    hosts.clock = s->settings.clock;
    hosts.connect_limit = s->settings.connect_limit;
    hosts.handshake_limit = s->settings.handshake_limit;
    hosts.memory_limit = s->settings.host_memory_limit;
    hosts.log_sink = [s](std::string_view id, uint8_t level, std::string_view line) {
        s->log_line(id, level, line);
    };
    hosts.offer = [s] {
        std::lock_guard guard(s->transports_lock);
        return std::pair(protocol_transport_bits(s->transports), s->adapter);
    };
    hosts.bind_instances = [s](std::string_view plugin_id, host::HostLink& link,
                               const std::optional<std::string>& info_text) {
        const std::optional<json::Value> info = parse_info(info_text);
        bool changed = false;
        for (auto& [id, record] : s->tables.instances) {
            if (record.plugin_id == plugin_id) {
                changed = s->bind_instance(link, id, record, info) || changed;
            }
        }
        if (changed) {
            s->publish_feeds();
        }
    };
    hosts.handle = [s](std::string_view plugin_id, Hosts& all, HostRecord& record,
                       link::ReceivedMessage& received) {
        return s->handle_host_message(plugin_id, all, record, received);
    };
    hosts.run_ended = [s](std::string_view plugin_id, Hosts& all) {
        s->end_run(all, std::string(plugin_id));
    };
    shared_->hosts = std::make_unique<host::PluginHosts>(std::move(hosts));
}

Manager::~Manager() {
    stop_all_plugin_instances();
    shared_->hosts.reset();  // joins every supervision
}

void Manager::ensure_plugin_host(const std::string& plugin_id) {
    auto locked = shared_->lock();
    shared_->hosts->add_host(locked, plugin_id);
}

std::optional<json::Value> Manager::plugin_info(const std::string& plugin_id) {
    std::optional<std::string> text;
    {
        auto locked = shared_->lock();
        auto found = locked.hosts.find(plugin_id);
        if (found == locked.hosts.end()) {
            return std::nullopt;
        }
        text = found->second.info;
    }
    return parse_info(text);
}

std::vector<json::Value> Manager::plugin_infos() {
    std::vector<std::string> texts;
    {
        auto locked = shared_->lock();
        for (const auto& [id, record] : locked.hosts) {
            if (record.info) {
                texts.push_back(*record.info);
            }
        }
    }
    std::vector<json::Value> out;
    for (const std::string& text : texts) {
        if (auto parsed = json::parse_json_value(text)) {
            out.push_back(std::move(*parsed));
        }
    }
    return out;
}

std::optional<HostState> Manager::plugin_host_state(const std::string& plugin_id) {
    auto locked = shared_->lock();
    auto found = locked.hosts.find(plugin_id);
    if (found == locked.hosts.end()) {
        return std::nullopt;
    }
    return found->second.state;
}

std::optional<std::string> Manager::loaded_plugin(const std::string& plugin_id) {
    auto locked = shared_->lock();
    auto found = locked.hosts.find(plugin_id);
    if (found == locked.hosts.end()) {
        return std::nullopt;
    }
    return found->second.loaded;
}

bool Manager::reload_plugin(const std::string& plugin_id) {
    auto locked = shared_->lock();
    auto found = locked.hosts.find(plugin_id);
    if (found == locked.hosts.end()) {
        return false;
    }
    found->second.reload->store(true);
    return true;
}

bool Manager::stop_plugin_host(const std::string& plugin_id, std::chrono::milliseconds limit) {
    std::optional<HostRecord> record;
    {
        auto locked = shared_->lock();
        if (auto* link = Shared::link_of(locked.hosts, plugin_id)) {
            link->send(protocol::Stop{});
        }
        record = shared_->hosts->retire_host(locked, plugin_id);
        if (!record) {
            return true;
        }
        for (auto& [id, instance] : shared_->tables.instances) {
            if (instance.plugin_id == plugin_id) {
                instance.ready = false;
                instance.pending_request.reset();
                instance.abandoned_requests.clear();
                instance.delivered_frames.clear();
            }
        }
        shared_->drop_plugin_windows(locked.hosts, plugin_id);
    }
    const pid_t pid = record->link ? record->link->pid : 0;
    record.reset();  // its link, let go with no lock held
    if (pid == 0) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;  // a real process's end
    while (true) {
        // The supervision reaps its host: a pid that no longer names a live child is gone.
        if (::kill(pid, 0) != 0) {
            return true;
        }
        std::ifstream stat(fmt::format("/proc/{}/stat", pid));
        std::string pid_text, name, run_state;
        if (stat >> pid_text >> name >> run_state && run_state == "Z") {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

void Manager::stop_all_plugin_instances() {
    std::vector<HostRecord> records;
    {
        auto locked = shared_->lock();
        std::vector<std::string> ids;
        for (auto& [id, record] : locked.hosts) {
            if (record.link) {
                record.link->send(protocol::Stop{});
            }
            ids.push_back(id);
        }
        for (const std::string& id : ids) {
            if (auto record = shared_->hosts->retire_host(locked, id)) {
                records.push_back(std::move(*record));
            }
        }
    }
}

void Manager::destroy_all_instances() {
    std::vector<std::string> keys;
    {
        auto locked = shared_->lock();
        for (const auto& [id, record] : shared_->tables.instances) {
            if (!record.preview_of) {
                keys.push_back(record.source_key);
            }
        }
    }
    for (const std::string& key : keys) {
        destroy_instance(key);
    }
    stop_all_plugin_instances();
    shared_->hosts->join_retired();
}

uint64_t Manager::ensure_plugin_instance(std::string_view source_key, std::string_view plugin_id,
                                         std::string_view type_id, std::string_view values_json) {
    Shared& s = *shared_;
    const std::string key(source_key);
    bool replace = false;
    std::optional<uint64_t> same;
    bool changed = false;
    {
        auto locked = s.lock();
        auto known = s.tables.instance_by_source.find(key);
        if (known != s.tables.instance_by_source.end()) {
            InstanceRecord* record = s.instance(known->second);
            if (record != nullptr && record->plugin_id == plugin_id && record->type_id == type_id) {
                same = known->second;
                if (record->values_json != values_json) {
                    record->values_json = std::string(values_json);
                    auto host = locked.hosts.find(record->plugin_id);
                    if (host != locked.hosts.end() && host->second.link && record->ready) {
                        host->second.link->send(
                            protocol::UpdateInstance{*same, record->values_json});
                        changed = s.sync_audio_feeds(host->second.link.get(), *same, *record,
                                                     parse_info(host->second.info));
                        if (changed) {
                            s.publish_feeds();
                        }
                    }
                }
            } else {
                replace = true;
            }
        }
    }
    if (same) {
        if (changed) {
            s.notify_layout_listener();
        }
        return *same;
    }
    if (replace) {
        destroy_instance(key);
    }
    auto locked = s.lock();
    const uint64_t id = s.next_instance_id.fetch_add(1);
    s.tables.instance_by_source[key] = id;
    InstanceRecord& record = s.tables.instances[id];
    record.source_key = key;
    record.plugin_id = std::string(plugin_id);
    record.type_id = std::string(type_id);
    record.values_json = std::string(values_json);
    auto host = locked.hosts.find(record.plugin_id);
    if (host == locked.hosts.end()) {
        s.hosts->add_host(locked, record.plugin_id);
    } else if (host->second.link) {
        if (s.bind_instance(*host->second.link, id, record, parse_info(host->second.info))) {
            s.publish_feeds();
        }
    }
    return id;
}

void Manager::destroy_instance(std::string_view source_key) {
    Shared& s = *shared_;
    std::optional<InstanceRecord> removed;
    std::optional<HostRecord> retired;
    bool had_feeds = false;
    {
        auto locked = s.lock();
        auto key = s.tables.instance_by_source.find(std::string(source_key));
        if (key == s.tables.instance_by_source.end()) {
            return;
        }
        const uint64_t id = key->second;
        s.tables.instance_by_source.erase(key);
        auto found = s.tables.instances.find(id);
        if (found == s.tables.instances.end()) {
            return;
        }
        removed = std::move(found->second);
        s.tables.instances.erase(found);
        std::erase_if(s.tables.windows, [&](const auto& w) { return w.first.instance == id; });
        std::vector<uint64_t> previews;
        for (const auto& [preview, r] : s.tables.instances) {
            if (r.preview_of && r.preview_of->owner == id) {
                previews.push_back(preview);
            }
        }
        for (uint64_t preview : previews) {
            s.close_preview_instance(locked.hosts, preview);
        }
        send_to(Shared::link_of(locked.hosts, removed->plugin_id), protocol::DestroyInstance{id});
        const bool others = std::any_of(
            s.tables.instances.begin(), s.tables.instances.end(),
            [&](const auto& entry) { return entry.second.plugin_id == removed->plugin_id; });
        if (!others) {
            retired = s.hosts->retire_host(locked, removed->plugin_id);
        }
        had_feeds = std::any_of(removed->feeds.begin(), removed->feeds.end(), [](const auto& f) {
            return f.target.kind != FeedTarget::Kind::none;
        });
        if (had_feeds) {
            s.publish_feeds();
        }
    }
    if (had_feeds) {
        s.notify_layout_listener();
    }
}

std::optional<uint64_t> Manager::instance_for_source(std::string_view source_key) {
    auto locked = shared_->lock();
    auto found = shared_->tables.instance_by_source.find(std::string(source_key));
    if (found == shared_->tables.instance_by_source.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool Manager::is_preview(uint64_t instance) {
    auto locked = shared_->lock();
    const InstanceRecord* record = shared_->instance(instance);
    return record != nullptr && record->preview_of.has_value();
}

bool Manager::instance_known(uint64_t instance) {
    auto locked = shared_->lock();
    return shared_->instance(instance) != nullptr;
}

std::optional<FilterLayoutRecord> Manager::instance_filter_layout(uint64_t instance) {
    auto locked = shared_->lock();
    const InstanceRecord* record = shared_->instance(instance);
    return record != nullptr ? record->filter_layout : std::nullopt;
}

std::optional<uint32_t> Manager::host_transports(uint64_t instance) {
    auto locked = shared_->lock();
    const InstanceRecord* record = shared_->instance(instance);
    host::HostLink* link = record ? Shared::link_of(locked.hosts, record->plugin_id) : nullptr;
    if (link == nullptr) {
        return std::nullopt;
    }
    return studio_transport_bits(link->transports);
}

std::optional<InstanceStatus> Manager::instance_status(uint64_t instance) {
    auto locked = shared_->lock();
    const InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr) {
        return std::nullopt;
    }
    InstanceStatus status;
    status.phase = state::Starting{};
    auto host = locked.hosts.find(record->plugin_id);
    if (host != locked.hosts.end()) {
        const bool running = std::holds_alternative<state::Running>(host->second.state);
        if (!running || record->ready) {
            status.phase = host->second.state;
        }
        status.restarts = host->second.restarts;
        if (host->second.link) {
            status.host_pid = static_cast<uint32_t>(host->second.link->pid);
        }
    }
    if (record->output_audio) {
        status.audio_overruns = record->output_audio->overruns;
        status.audio_underruns =
            ring::read_ring_header(record->output_audio->memory.bytes()).silent_quanta;
        status.audio_lost_frames = record->output_audio->lost;
    }
    status.audio_repairs = record->sound_repairs;
    if (record->filter_rings && record->filter_rings->output) {
        std::lock_guard reading(record->filter_rings->output->lock);
        status.audio_repairs.silenced += record->filter_rings->output->repairs.silenced;
        status.audio_repairs.clamped += record->filter_rings->output->repairs.clamped;
    }
    if (record->frame_slots) {
        status.transport = std::string(slots_transport_name(record->frame_slots->transport));
    }
    status.size = record->reported_size;
    status.status_text = record->status_text;
    status.stats = record->lifetime;
    status.epoch = record->epoch;
    status.latency_us_mean =
        record->lifetime.frames == 0 ? 0 : record->lifetime.latency_sum / record->lifetime.frames;
    return status;
}

std::vector<PerfRecord> Manager::take_perf_window() {
    auto locked = shared_->lock();
    std::vector<PerfRecord> out;
    for (auto& [id, record] : shared_->tables.instances) {
        PerfRecord row{record.source_key, std::nullopt, std::exchange(record.perf, PerfWindow{})};
        if (record.frame_slots) {
            row.transport = std::string(slots_transport_name(record.frame_slots->transport));
        }
        out.push_back(std::move(row));
    }
    return out;
}

void Manager::set_instance_shown(uint64_t instance, bool shown) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr || record->shown == shown) {
        return;
    }
    record->shown = shown;
    if (record->ready) {
        send_to(Shared::link_of(locked.hosts, record->plugin_id),
                protocol::SetActive{instance, shown});
    }
}

void Manager::notify_node_renamed(uint64_t instance, std::string_view node,
                                  std::string_view old_name, std::string_view new_name) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record != nullptr && record->ready) {
        send_to(Shared::link_of(locked.hosts, record->plugin_id),
                protocol::NodeRenamed{instance, std::string(node), std::string(old_name),
                                      std::string(new_name)});
    }
}

void Manager::notify_node_removed(uint64_t instance, std::string_view node) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record != nullptr && record->ready) {
        send_to(Shared::link_of(locked.hosts, record->plugin_id),
                protocol::NodeRemoved{instance, std::string(node)});
    }
}

bool Manager::press_button(uint64_t instance, std::string_view key) {
    if (!valid_plugin_key(key)) {
        return false;
    }
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr || !record->ready || record->preview_of) {
        return false;
    }
    return send_to(Shared::link_of(locked.hosts, record->plugin_id),
                   protocol::PressButton{instance, std::string(key)});
}

json::Value Manager::instance_readouts(std::string_view source_key) {
    std::map<std::string, std::string> copy;
    {
        auto locked = shared_->lock();
        std::optional<uint64_t> id;
        if (auto found = shared_->tables.instance_by_source.find(std::string(source_key));
            found != shared_->tables.instance_by_source.end()) {
            id = found->second;
        } else {
            for (const auto& [other, record] : shared_->tables.instances) {
                if (!record.preview_of && record.source_key == source_key) {
                    id = other;
                    break;
                }
            }
        }
        if (id) {
            if (auto found = shared_->tables.readouts.find(*id);
                found != shared_->tables.readouts.end()) {
                copy = found->second;
            }
        }
    }
    json::Object out;
    for (auto& [key, text] : copy) {
        out.emplace(key, std::move(text));
    }
    return json::Value(std::move(out));
}

std::optional<FilterRings> Manager::audio_filter_rings(uint64_t instance) {
    auto locked = shared_->lock();
    const InstanceRecord* record = shared_->instance(instance);
    return record != nullptr ? record->filter_rings : std::nullopt;
}

std::vector<FeedJob> Manager::audio_feeds() {
    auto locked = shared_->lock();
    std::vector<FeedJob> out;
    for (const auto& [id, record] : shared_->tables.instances) {
        for (const AudioFeed& feed : record.feeds) {
            if (feed.target.kind != FeedTarget::Kind::none) {
                out.push_back(FeedJob{feed.target, feed.key, feed.ring, id});
            }
        }
    }
    return out;
}

void Manager::give_frame_slots(uint64_t instance, FrameSlotSet slots) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr) {
        return;
    }
    host::HostLink* link = Shared::link_of(locked.hosts, record->plugin_id);
    if (auto pending = std::exchange(record->pending_request, std::nullopt)) {
        record->abandoned_requests.push_back({pending->frame, pending->serial, pending->slot});
    }
    while (record->abandoned_requests.size() > slots.slots.size()) {
        record->abandoned_requests.pop_front();
    }
    record->frame_slots = std::move(slots);
    record->delivered_frames.clear();
    if (link == nullptr || !record->ready) {
        return;
    }
    const FrameSlotSet& given = *record->frame_slots;
    protocol::FrameSlots message;
    message.instance = instance;
    message.generation = given.serial;
    message.width = given.width;
    message.height = given.height;
    message.transport = protocol_transport_code(given.transport);
    message.layout = given.extra;
    message.slots = given.slots;
    // Every descriptor travels beside the message; a handle field names its position.
    std::vector<int> descriptors;
    for (const UniqueFd& fd : given.handles) {
        descriptors.push_back(fd.get());
    }
    if (given.transport == slots_d3d12) {
        const size_t textures = std::min(message.slots.size(), descriptors.size());
        for (size_t i = 0; i < textures; ++i) {
            message.slots[i].texture = i;
        }
        message.handle = descriptors.size() > message.slots.size() ? message.slots.size() : 0;
    } else {
        message.handle = 0;
    }
    link->send(std::move(message), descriptors);
}

bool Manager::request_frame(uint64_t instance, const FrameRequest& request) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr) {
        return false;
    }
    host::HostLink* link = Shared::link_of(locked.hosts, record->plugin_id);
    if (link == nullptr || !record->frame_slots) {
        return false;
    }
    const size_t count = record->frame_slots->slots.size();
    const bool slot_busy =
        std::any_of(record->delivered_frames.begin(), record->delivered_frames.end(),
                    [&](const DeliveredFrame& f) { return f.slot == request.slot; });
    if (record->ready && !record->pending_request && request.slot < count &&
        record->delivered_frames.size() < count && !slot_busy) {
        const uint32_t serial = record->frame_slots->serial;
        if (!link->send(protocol::RenderFrame{instance, request.frame, request.slot, serial,
                                              request.time_ns, request.deadline_ns, request.delta,
                                              request.rate})) {
            return false;
        }
        record->pending_request = PendingRequest{shared_->settings.clock->monotonic(),
                                                 request.frame, serial, request.slot};
        return true;
    }
    ++record->perf.skipped;
    ++record->lifetime.skipped;
    return false;
}

std::optional<std::pair<uint64_t, Clock>> Manager::pending_frame_request(uint64_t instance) {
    auto locked = shared_->lock();
    const InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr || !record->pending_request) {
        return std::nullopt;
    }
    return std::pair(record->pending_request->frame, record->pending_request->sent_at);
}

std::vector<DeliveredFrame> Manager::take_delivered_frames(uint64_t instance) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr) {
        return {};
    }
    std::vector<DeliveredFrame> out(std::make_move_iterator(record->delivered_frames.begin()),
                                    std::make_move_iterator(record->delivered_frames.end()));
    record->delivered_frames.clear();
    return out;
}

void Manager::record_frame_timing(uint64_t instance,
                                  std::optional<std::chrono::nanoseconds> latency,
                                  uint32_t render_us) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr) {
        return;
    }
    ++record->perf.frames;
    ++record->lifetime.frames;
    record->lifetime.render_last = render_us;
    record->perf.render_sum += render_us;
    record->perf.render_max = std::max<uint64_t>(record->perf.render_max, render_us);
    if (latency) {
        const uint64_t us = static_cast<uint64_t>(latency->count()) / 1000;
        record->lifetime.latency_last = us;
        record->lifetime.latency_max = std::max(record->lifetime.latency_max, us);
        record->perf.ready_max = std::max(record->perf.ready_max, us);
        record->lifetime.latency_sum += us;
        record->perf.ready_sum += us;
    }
}

void Manager::count_late_frame(uint64_t instance) {
    auto locked = shared_->lock();
    if (InstanceRecord* record = shared_->instance(instance)) {
        ++record->perf.late;
        ++record->lifetime.late;
    }
}

uint64_t Manager::read_instance_audio(uint64_t instance, std::vector<float>& out) {
    auto locked = shared_->lock();
    InstanceRecord* record = shared_->instance(instance);
    if (record == nullptr || !record->output_audio) {
        return 0;
    }
    const size_t from = out.size();
    const uint64_t frames = ring::read_ring_available(*record->output_audio, out);
    ring::repair_plugin_samples(std::span(out).subspan(from), record->sound_repairs);
    return frames;
}

namespace {

const Prop* find_prop(const std::vector<Prop>& props, std::string_view key) {
    for (const Prop& prop : props) {
        if (prop.key == key) {
            return &prop;
        }
        if (const auto* group = std::get_if<Group>(&prop.kind)) {
            if (const Prop* inner = find_prop(group->props, key)) {
                return inner;
            }
        }
    }
    return nullptr;
}

template <typename Kind>
bool prop_of_kind(const Window& window, std::string_view key) {
    const Prop* prop = find_prop(window.schema.props, key);
    return prop != nullptr && std::holds_alternative<Kind>(prop->kind);
}

}  // namespace

bool prop_is_preview(const Window& window, std::string_view key) {
    return prop_of_kind<Preview>(window, key);
}
bool prop_is_secret(const Window& window, std::string_view key) {
    return prop_of_kind<Secret>(window, key);
}

bool Manager::set_window_values(uint64_t instance, const std::string& window,
                                const json::Object& values) {
    auto locked = shared_->lock();
    auto found = shared_->tables.windows.find(WindowKey{instance, window});
    if (found == shared_->tables.windows.end() || !check_window_values(found->second, values)) {
        return false;
    }
    const InstanceRecord* record = shared_->instance(instance);
    host::HostLink* link = record ? Shared::link_of(locked.hosts, record->plugin_id) : nullptr;
    if (link == nullptr) {
        return false;
    }
    json::Object merged = found->second.values;
    for (const auto& [key, value] : values) {
        merged[key] = value;
    }
    if (!check_window_values(found->second, merged)) {
        return false;
    }
    if (!link->send(
            protocol::WindowValues{instance, window, json::to_compact_text(json::Value(merged))})) {
        return false;
    }
    found->second.values = std::move(merged);
    return true;
}

bool Manager::send_window_event(uint64_t instance, const std::string& window,
                                const std::string& element, uint32_t kind, double x, double y,
                                uint32_t buttons) {
    auto locked = shared_->lock();
    auto found = shared_->tables.windows.find(WindowKey{instance, window});
    if (found == shared_->tables.windows.end()) {
        return false;
    }
    const auto unit = [](double v) { return v >= 0.0 && v <= 1.0; };  // false for NaN
    if (kind >= 3 && kind <= 5) {
        if (!unit(x) || !unit(y) || buttons > 7 || !prop_of_kind<Preview>(found->second, element)) {
            return false;
        }
    } else if (kind == 1) {
        if (!prop_of_kind<Button>(found->second, element)) {
            return false;
        }
    } else if (kind == 2 && element.empty()) {
        return shared_->close_window(locked.hosts, instance, window);
    } else {
        return false;
    }
    const InstanceRecord* record = shared_->instance(instance);
    return send_to(record ? Shared::link_of(locked.hosts, record->plugin_id) : nullptr,
                   protocol::WindowEvent{instance, window, element, kind, x, y, buttons});
}

bool Manager::close_window(uint64_t instance, const std::string& window) {
    auto locked = shared_->lock();
    return shared_->close_window(locked.hosts, instance, window);
}

std::pair<bool, uint64_t> Manager::open_preview(uint64_t owner, const std::string& window,
                                                const std::string& element, uint32_t width,
                                                uint32_t height) {
    if (width < 1 || width > max_preview_side || height < 1 || height > max_preview_side) {
        return {false, 0};
    }
    Shared& s = *shared_;
    auto locked = s.lock();
    auto found = s.tables.windows.find(WindowKey{owner, window});
    if (found == s.tables.windows.end() || !prop_of_kind<Preview>(found->second, element)) {
        return {false, 0};
    }
    const PreviewOf wanted{window, owner, element};
    for (auto& [id, record] : s.tables.instances) {
        if (record.preview_of == wanted) {
            record.reported_size = std::pair(width, height);
            return {true, id};
        }
    }
    const InstanceRecord* owner_record = s.instance(owner);
    if (owner_record == nullptr) {
        return {false, 0};
    }
    host::HostLink* link = Shared::link_of(locked.hosts, owner_record->plugin_id);
    if (link == nullptr) {
        return {false, 0};
    }
    const uint64_t id = s.next_instance_id.fetch_add(1);
    if (!link->send(protocol::OpenPreview{owner, window, element, id})) {
        return {false, 0};
    }
    InstanceRecord record;
    record.source_key = fmt::format("preview:{}", id);
    record.plugin_id = owner_record->plugin_id;
    record.type_id = owner_record->type_id;
    record.preview_of = wanted;
    record.reported_size = std::pair(width, height);
    record.ready = true;
    s.tables.instance_by_source[record.source_key] = id;
    s.tables.instances.emplace(id, std::move(record));
    return {true, id};
}

void Manager::close_preview(uint64_t preview) {
    auto locked = shared_->lock();
    shared_->close_preview_instance(locked.hosts, preview);
}

json::Value Manager::list_windows() {
    auto locked = shared_->lock();
    json::Array out;
    for (const auto& [key, window] : shared_->tables.windows) {
        const InstanceRecord* record = shared_->instance(key.instance);
        if (record == nullptr) {
            continue;
        }
        json::Object entry;
        entry.emplace("instance", key.instance);
        entry.emplace("source", record->source_key);
        entry.emplace("type_id", fmt::format("plugin.{}/{}", record->plugin_id, record->type_id));
        entry.emplace("key", key.window);
        entry.emplace("window", window_to_json(window));
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

std::vector<json::Value> Manager::take_commits() {
    auto locked = shared_->lock();
    std::vector<json::Value> out(std::make_move_iterator(shared_->tables.commits.begin()),
                                 std::make_move_iterator(shared_->tables.commits.end()));
    shared_->tables.commits.clear();
    return out;
}

void Manager::set_transports(uint32_t transports, std::vector<uint8_t> adapter) {
    transports |= 1;
    {
        std::lock_guard guard(shared_->transports_lock);
        if (transports == shared_->transports && adapter == shared_->adapter) {
            return;
        }
        shared_->transports = transports;
        shared_->adapter = std::move(adapter);
    }
    auto locked = shared_->lock();
    for (auto& [id, record] : locked.hosts) {
        if (record.link || std::holds_alternative<state::Starting>(record.state)) {
            record.reload->store(true);
        }
    }
}

void Manager::set_log_sink(LogSink sink) {
    std::lock_guard guard(shared_->log_lock);
    shared_->log_sink = std::move(sink);
}

void Manager::set_secret_store(SecretStore store) {
    std::lock_guard guard(shared_->secrets_lock);
    shared_->secret_store = std::move(store);
}

void Manager::set_caption_sink(CaptionSink sink) {
    std::lock_guard guard(shared_->captions_lock);
    shared_->caption_sink = std::move(sink);
}

void Manager::set_layout_listener(std::function<void()> listener) {
    std::lock_guard guard(shared_->listener_lock);
    shared_->listener = std::move(listener);
}

std::optional<host::HostView> Manager::host_view(const std::string& plugin_id) const {
    return shared_->hosts->view(plugin_id);
}

}  // namespace tandra::plugin::manager
