#include "plugin/requests/plugin_requests.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "bundle/plugin_package/installed_plugins.h"
#include "json/record_io.h"
#include "model/sources/plugin_settings.h"
#include "model/sources/plugin_settings_json.h"

namespace tandra::plugin::requests {

namespace {

using json::Object;
using json::Value;

Value error(std::string text) {
    Object out;
    out.emplace("error", std::move(text));
    return Value(std::move(out));
}

Value object(std::initializer_list<std::pair<const std::string, Value>> members) {
    return Value(Object(members));
}

// A member counts as given only as a non-empty string.
std::optional<std::string> text_member(const Value& request, std::string_view key) {
    const Value* member = request.find(key);
    if (member == nullptr || !member->is_string() || member->if_string()->empty()) {
        return std::nullopt;
    }
    return *member->if_string();
}

// A non-negative integer, below `limit` when one is given.
std::optional<uint64_t> whole_member(const Value& request, std::string_view key,
                                     std::optional<uint64_t> limit = std::nullopt) {
    const Value* member = request.find(key);
    const uint64_t* number = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    if (number == nullptr || (limit && *number >= *limit)) {
        return std::nullopt;
    }
    return *number;
}

std::optional<double> number_member(const Value& request, std::string_view key) {
    const Value* member = request.find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (auto* u = std::get_if<uint64_t>(&member->data)) {
        return static_cast<double>(*u);
    }
    if (auto* i = std::get_if<int64_t>(&member->data)) {
        return static_cast<double>(*i);
    }
    if (auto* d = std::get_if<double>(&member->data)) {
        return *d;
    }
    return std::nullopt;
}

constexpr uint64_t below_2_32 = uint64_t{1} << 32;

Value optional_text(const std::optional<std::string>& text) {
    return text ? Value(*text) : Value(nullptr);
}

// A finite number, else null.
Value finite(double value) {
    return std::isfinite(value) ? Value(value) : Value(nullptr);
}

const Value* find_entry_by_id(const Value* list, std::string_view id) {
    if (list == nullptr || !list->is_array()) {
        return nullptr;
    }
    for (const Value& entry : *list->if_array()) {
        const Value* entry_id = entry.find("id");
        if (entry.is_object() && entry_id != nullptr && entry_id->is_string() &&
            *entry_id->if_string() == id) {
            return &entry;
        }
    }
    return nullptr;
}

Value member_copy(const Value& value, std::string_view key) {
    const Value* member = value.find(key);
    return member != nullptr ? *member : Value(nullptr);
}

struct Requests {
    const Value& request;
    RequestContext& context;
    std::shared_ptr<manager::Manager> manager;

    Value list() {
        PluginScan scan = context.folder->scan();
        json::Array plugins;
        for (const InstalledPlugin& plugin : scan.plugins) {
            plugins.push_back(plugin_to_json(plugin, manager.get(), context.revocation));
        }
        json::Array broken;
        for (const BrokenPlugin& folder : scan.broken) {
            broken.push_back(object({{"id", folder.id}, {"why", folder.why}}));
        }
        return object({{"broken", std::move(broken)},
                       {"dir", context.folder->dir().string()},
                       {"plugins", std::move(plugins)}});
    }

    Value perf() {
        json::Array rows;
        for (const manager::PerfRecord& record : manager->take_perf_window()) {
            const manager::PerfWindow& p = record.perf;
            const double frames = static_cast<double>(std::max<uint64_t>(p.frames, 1));
            rows.push_back(object({
                {"failed", p.failed},
                {"frames", p.frames},
                {"late", p.late},
                {"ready_ms_max", finite(static_cast<double>(p.ready_max) / 1000.0)},
                {"ready_ms_mean", finite(static_cast<double>(p.ready_sum) / frames / 1000.0)},
                {"render_ms_max", finite(static_cast<double>(p.render_max) / 1000.0)},
                {"render_ms_mean", finite(static_cast<double>(p.render_sum) / frames / 1000.0)},
                {"skipped", p.skipped},
                {"source", record.source_key},
                {"transport", optional_text(record.transport)},
            }));
        }
        return object({{"plugins", std::move(rows)}});
    }

    Value schema() {
        const auto type = text_member(request, "type_id");
        const auto parts = type ? split_plugin_type(*type) : std::nullopt;
        if (!parts) {
            return error("not a plugin's source type");
        }
        const std::string plugin_id(parts->first);
        const std::string declared(parts->second);
        if (auto info = manager->plugin_info(plugin_id)) {
            const Value* entry = find_entry_by_id(info->find("sources"), declared);
            if (entry == nullptr) {
                const Value* name = info->find("name");
                const std::string shown =
                    name != nullptr && name->is_string() ? *name->if_string() : plugin_id;
                return error(fmt::format("{} has no source type \"{}\"", shown, declared));
            }
            return object({{"audio", member_copy(*entry, "audio")},
                           {"name", member_copy(*entry, "name")},
                           {"plugin", object({{"id", member_copy(*info, "id")},
                                              {"name", member_copy(*info, "name")},
                                              {"version", member_copy(*info, "version")}})},
                           {"schema", member_copy(*entry, "schema")}});
        }
        if (auto phase = manager->plugin_host_state(plugin_id)) {
            if (auto* off = std::get_if<host::state::Disabled>(&*phase)) {
                return error(off->why);
            }
            if (auto* missing = std::get_if<host::state::Missing>(&*phase)) {
                return error(missing->why);
            }
        }
        auto resolved = resolve_plugin(*context.folder, context.revocation, plugin_id);
        if (!resolved) {
            return error(resolved.error().message);
        }
        manager->ensure_plugin_host(plugin_id);
        return object({{"loading", true}});
    }

    Value automatable() {
        const Value* type = request.find("type_id");
        Value asked = object({{"op", "schema"}, {"type_id", type ? *type : Value(nullptr)}});
        Value answer = run_plugin_request(asked, context);
        const Value* schema = answer.find("schema");
        if (!answer.is_object() || schema == nullptr) {
            return answer;
        }
        PropertyBag bag;
        if (const Value* props = request.find("props"); props != nullptr && props->is_object()) {
            for (const auto& [key, value] : *props->if_object()) {
                if (auto typed = json::read_value<tandra::Value>(value)) {
                    bag.values.emplace(key, std::move(*typed));
                }
            }
        }
        json::Array settings;
        for (const PluginSetting& setting : parse_plugin_settings_schema(*schema)) {
            settings.push_back(describe_setting(setting, bag));
        }
        return object({{"name", member_copy(answer, "name")},
                       {"plugin", member_copy(answer, "plugin")},
                       {"settings", std::move(settings)}});
    }

    Value status() {
        const auto source = text_member(request, "source");
        if (!source) {
            return error("no source");
        }
        const auto instance = manager->instance_for_source(*source);
        const auto status = instance ? manager->instance_status(*instance) : std::nullopt;
        if (!status) {
            return object({{"none", true}});
        }
        const manager::LifetimeStats& s = status->stats;
        Value size = status->size ? Value(json::Array{status->size->first, status->size->second})
                                  : Value(nullptr);
        Value pid = status->host_pid ? Value(*status->host_pid) : Value(nullptr);
        return object(
            {{"ok", true},
             {"status", object({{"error", optional_text(status->status_text)},
                                {"host_pid", std::move(pid)},
                                {"latency_us_mean", status->latency_us_mean},
                                {"phase", manager::host_state_json(status->phase)},
                                {"restarts", status->restarts},
                                {"size", std::move(size)},
                                {"stats", object({{"audio_clamped_samples", status->audio_repairs.clamped},
                                                  {"audio_lost_frames", status->audio_lost_frames},
                                                  {"audio_overruns", status->audio_overruns},
                                                  {"audio_silenced_samples", status->audio_repairs.silenced},
                                                  {"audio_underruns", status->audio_underruns},
                                                  {"failed", s.failed},
                                                  {"frames", s.frames},
                                                  {"late", s.late},
                                                  {"latency_sum", s.latency_sum},
                                                  {"latency_us_last", s.latency_last},
                                                  {"latency_us_max", s.latency_max},
                                                  {"render_us_last", s.render_last},
                                                  {"skipped", s.skipped}})},
                                {"transport", optional_text(status->transport)}})}});
    }

    Value loaded() {
        const auto id = text_member(request, "id");
        if (!id) {
            return error("no id given");
        }
        return object({{"loaded", optional_text(manager->loaded_plugin(*id))}});
    }

    Value reload() {
        const auto id = text_member(request, "id");
        if (!id) {
            return error("no id given");
        }
        const bool restarted = manager->reload_plugin(*id);
        auto installed = context.folder->read(*id);
        return object({{"ok", true},
                       {"restarted", restarted},
                       {"version", installed ? Value(installed->version) : Value(nullptr)}});
    }

    Value install() {
        const auto path = text_member(request, "path");
        if (!path) {
            return error("no path given");
        }
        const Value* reload = request.find("reload");
        const bool restart =
            reload == nullptr || reload->if_bool() == nullptr || *reload->if_bool();
        return install_plugin_from_path(*path, restart, context);
    }

    Value remove() {
        const auto id = text_member(request, "id");
        if (!id) {
            return error("no id given");
        }
        (void)manager->stop_plugin_host(*id, std::chrono::seconds(3));
        auto removed = context.folder->remove(*id);
        if (!removed) {
            return error(removed.error().message);
        }
        return object({{"ok", *removed}});
    }

    Value rollback() {
        const auto id = text_member(request, "id");
        if (!id) {
            return error("no id given");
        }
        auto rolled = context.folder->rollback(*id);
        if (!rolled) {
            return error(rolled.error().message);
        }
        if (*rolled) {
            manager->reload_plugin(*id);
        }
        return object({{"ok", *rolled}});
    }

    Value press() {
        const auto source = text_member(request, "source");
        const auto key = text_member(request, "key");
        if (!source || !key) {
            return error("no source or key");
        }
        const auto instance = manager->instance_for_source(*source);
        if (!instance) {
            return error("that layer's plugin isn't running");
        }
        if (!manager->press_button(*instance, *key)) {
            return error("that layer's plugin is busy");
        }
        return object({{"ok", true}});
    }

    Value preview() {
        const auto instance = whole_member(request, "instance");
        const auto window = text_member(request, "window");
        const auto key = text_member(request, "key");
        const auto width = whole_member(request, "width", below_2_32);
        const auto height = whole_member(request, "height", below_2_32);
        if (!instance || !window || !key || !width || !height) {
            return error("invalid preview");
        }
        const auto [opened, id] =
            manager->open_preview(*instance, *window, *key, static_cast<uint32_t>(*width),
                                  static_cast<uint32_t>(*height));
        return object({{"preview", opened ? Value(id) : Value(nullptr)}});
    }

    Value preview_off() {
        if (const auto preview = whole_member(request, "preview")) {
            manager->close_preview(*preview);
        }
        return object({{"ok", true}});
    }

    Value windows() { return object({{"windows", manager->list_windows()}}); }

    Value window_event() {
        const auto instance = whole_member(request, "instance");
        const auto window = text_member(request, "window");
        const auto kind = whole_member(request, "kind", below_2_32);
        if (!instance || !window || !kind) {
            return error("invalid window event");
        }
        double x = 0;
        double y = 0;
        uint64_t buttons = 0;
        if (*kind >= 3 && *kind <= 5) {
            const auto px = number_member(request, "x");
            const auto py = number_member(request, "y");
            const auto pb = whole_member(request, "buttons", below_2_32);
            if (!px || !py || !pb) {
                return error("invalid pointer event");
            }
            x = *px;
            y = *py;
            buttons = *pb;
        }
        const Value* key = request.find("key");
        const std::string element = key != nullptr && key->is_string() ? *key->if_string() : "";
        const bool taken =
            manager->send_window_event(*instance, *window, element, static_cast<uint32_t>(*kind), x,
                                       y, static_cast<uint32_t>(buttons));
        return object({{"ok", taken}});
    }

    Value window_values() {
        const auto instance = whole_member(request, "instance");
        const auto window = text_member(request, "window");
        const Value* values = request.find("values");
        if (!instance || !window || values == nullptr || !values->is_object()) {
            return error("invalid window values");
        }
        return object(
            {{"ok", manager->set_window_values(*instance, *window, *values->if_object())}});
    }

    Value commits() {
        json::Array out;
        for (Value& commit : manager->take_commits()) {
            out.push_back(std::move(commit));
        }
        return object({{"commits", std::move(out)}});
    }

    Value readouts() {
        const auto source = text_member(request, "source");
        if (!source) {
            return error("no source given");
        }
        return object({{"readouts", manager->instance_readouts(*source)}});
    }

    Value secret_set() {
        const auto type = text_member(request, "type_id");
        const auto parts = type ? split_plugin_type(*type) : std::nullopt;
        if (!parts) {
            return error("not a plugin's source type");
        }
        std::optional<std::string> given = text_member(request, "handle");
        const std::string handle = given ? *given : context.new_handle();
        const std::string key = plugin_secret_key(parts->first, handle);
        const auto value = text_member(request, "value");
        Result<void> stored = context.secrets == nullptr ? Result<void>(fail("no secret store"))
                              : value                    ? context.secrets->set(key, *value)
                                                         : context.secrets->remove(key);
        if (!stored) {
            return error(stored.error().message);
        }
        return object({{"handle", handle}, {"ok", true}});
    }

    Value secret_saved() {
        const auto type = text_member(request, "type_id");
        const auto parts = type ? split_plugin_type(*type) : std::nullopt;
        const auto handle = text_member(request, "handle");
        if (!parts || !handle || context.secrets == nullptr) {
            return object({{"saved", false}});
        }
        return object(
            {{"saved", read_plugin_secret(*context.secrets, parts->first, *handle).has_value()}});
    }
};

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> split_plugin_type(
    std::string_view type_id) {
    constexpr std::string_view prefix = "plugin.";
    if (type_id.size() <= 6 || !type_id.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view rest = type_id.substr(prefix.size());
    const size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) {
        return std::nullopt;
    }
    return std::pair(rest.substr(0, slash), rest.substr(slash + 1));
}

std::string plugin_secret_key(std::string_view plugin_id, std::string_view handle) {
    std::string kept;
    for (char c : handle) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-') {
            kept += c;
        }
    }
    return fmt::format("plugin:{}:{}", plugin_id, kept);
}

std::optional<std::string> read_plugin_secret(SecretStore& store, std::string_view plugin_id,
                                              std::string_view handle) {
    auto value = store.get(plugin_secret_key(plugin_id, handle));
    if (!value || !*value || (*value)->empty()) {
        return std::nullopt;
    }
    return **value;
}

std::string plugin_log_text(std::string_view plugin_id, uint8_t level, std::string_view message) {
    const char* word = level == 1   ? "error"
                       : level == 2 ? "warning"
                       : level == 3 ? "info"
                                    : "debug";
    return fmt::format("tandra-plugin [{}] {}: {}", plugin_id, word, message);
}

Result<host::PluginInstallation> resolve_plugin(PluginFolder& folder,
                                                const RevocationLookup& revocation,
                                                std::string_view plugin_id) {
    auto plugin = folder.read(plugin_id);
    if (!plugin) {
        return fail(plugin.error().message);
    }
    if (plugin->unrunnable) {
        return fail(*plugin->unrunnable);
    }
    if (!plugin->binary || !plugin->binary_sha256) {
        return fail(plugin->name + " has no version for this computer");
    }
    host::PluginTrust trust = plugin->trust == bundle::PluginTrust::first_party
                                  ? host::PluginTrust::FirstParty
                              : plugin->trust == bundle::PluginTrust::verified
                                  ? host::PluginTrust::Verified
                                  : host::PluginTrust::Community;
    if (revocation && revocation(plugin->id, plugin->version, *plugin->binary_sha256)) {
        trust = host::PluginTrust::Blocked;
    }
    return host::PluginInstallation{plugin->binary->string(), *plugin->binary_sha256, trust,
                                    plugin->version};
}

json::Value plugin_to_json(const InstalledPlugin& plugin, manager::Manager* manager,
                           const RevocationLookup& revocation) {
    // The installed record as the package side writes it, with what only a running studio knows.
    json::Value out = bundle::plugin_to_json(plugin);
    std::optional<std::string> revoked;
    if (plugin.binary_sha256 && revocation) {
        revoked = revocation(plugin.id, plugin.version, *plugin.binary_sha256);
    }
    std::optional<host::HostState> phase =
        manager ? manager->plugin_host_state(plugin.id) : std::nullopt;
    json::Object& members = *out.if_object();
    members.insert_or_assign("revoked", optional_text(revoked));
    members.insert_or_assign("phase", phase ? manager::host_state_json(*phase) : Value(nullptr));
    return out;
}

std::vector<PluginSourceType> plugin_source_types(manager::Manager* manager) {
    std::vector<PluginSourceType> out;
    if (manager == nullptr) {
        return out;
    }
    auto text_of = [](const Value& value, std::string_view key) {
        const Value* member = value.find(key);
        return member != nullptr && member->is_string() ? *member->if_string() : std::string();
    };
    for (const Value& info : manager->plugin_infos()) {
        const Value* id = info.find("id");
        if (!info.is_object() || id == nullptr || !id->is_string()) {
            continue;
        }
        const Value* sources = info.find("sources");
        if (sources == nullptr || !sources->is_array()) {
            continue;
        }
        for (const Value& source : *sources->if_array()) {
            const Value* source_id = source.find("id");
            if (!source.is_object() || source_id == nullptr || !source_id->is_string()) {
                continue;
            }
            const Value* name = source.find("name");
            out.push_back(PluginSourceType{
                fmt::format("plugin.{}/{}", *id->if_string(), *source_id->if_string()),
                name != nullptr && name->is_string() ? *name->if_string() : *source_id->if_string(),
                *id->if_string(), text_of(info, "name"), text_of(info, "version"),
                member_copy(source, "schema")});
        }
    }
    std::stable_sort(
        out.begin(), out.end(),
        [](const PluginSourceType& a, const PluginSourceType& b) { return a.type_id < b.type_id; });
    return out;
}

bool plugin_type_has_audio(PluginFolder& folder, std::string_view type_id) {
    const auto parts = split_plugin_type(type_id);
    if (!parts) {
        return false;
    }
    auto plugin = folder.read(parts->first);
    if (!plugin) {
        return false;
    }
    return std::any_of(
        plugin->source_types.begin(), plugin->source_types.end(),
        [&](const bundle::PluginSourceType& t) { return t.id == parts->second && t.audio; });
}

Result<void> press_plugin_button(manager::Manager* manager, std::string_view source_id,
                                 std::string_view key) {
    if (manager == nullptr) {
        return fail("no plugin is running");
    }
    const auto instance = manager->instance_for_source(source_id);
    if (!instance) {
        return fail("that source's plugin isn't running");
    }
    if (!manager->press_button(*instance, key)) {
        return fail("that source's plugin isn't ready yet (it's starting or restarting)");
    }
    return {};
}

json::Value install_plugin_from_path(const std::filesystem::path& package, bool reload,
                                     RequestContext& context) {
    const std::shared_ptr<manager::Manager> manager =
        context.manager ? context.manager() : nullptr;
    const auto loaded_of = [&](const std::string& id) {
        return manager ? manager->loaded_plugin(id) : std::nullopt;
    };
    std::optional<std::string> in_use;
    if (auto id = context.folder->package_plugin_id(package)) {
        in_use = loaded_of(*id);
    }
    auto installed = context.folder->install(package, in_use);
    if (!installed) {
        return error(installed.error().message);
    }
    const auto loaded = loaded_of(installed->id);
    const bool restarted = reload && manager && manager->reload_plugin(installed->id);
    return object({{"loaded", optional_text(loaded)},
                   {"ok", true},
                   {"plugin", plugin_to_json(*installed, manager.get(), context.revocation)},
                   {"previous", optional_text(installed->replaced)},
                   {"restart_pending", loaded.has_value() && !restarted},
                   {"restarted", restarted}});
}

namespace {

std::mutex& package_context_lock() {
    static std::mutex lock;
    return lock;
}

std::function<RequestContext()>& package_context_maker() {
    static std::function<RequestContext()> make;
    return make;
}

}  // namespace

void set_package_install_context(std::function<RequestContext()> make) {
    std::lock_guard guard(package_context_lock());
    package_context_maker() = std::move(make);
}

RequestContext package_install_context() {
    std::function<RequestContext()> make;
    {
        std::lock_guard guard(package_context_lock());
        make = package_context_maker();
    }
    if (make) {
        return make();
    }
    RequestContext plain;
    plain.folder = package_plugin_folder(bundle::plugins_folder());
    return plain;
}

json::Value run_plugin_request(const json::Value& request, RequestContext& context) {
    const Value* op_value = request.is_object() ? request.find("op") : nullptr;
    const std::string op =
        op_value != nullptr && op_value->is_string() ? *op_value->if_string() : "";
    using Operation = Value (Requests::*)();
    static const std::pair<std::string_view, Operation> operations[] = {
        {"list", &Requests::list},
        {"perf", &Requests::perf},
        {"schema", &Requests::schema},
        {"automatable", &Requests::automatable},
        {"status", &Requests::status},
        {"loaded", &Requests::loaded},
        {"reload", &Requests::reload},
        {"install", &Requests::install},
        {"remove", &Requests::remove},
        {"rollback", &Requests::rollback},
        {"press", &Requests::press},
        {"preview", &Requests::preview},
        {"preview_off", &Requests::preview_off},
        {"windows", &Requests::windows},
        {"window_event", &Requests::window_event},
        {"window_values", &Requests::window_values},
        {"commits", &Requests::commits},
        {"readouts", &Requests::readouts},
        {"secret_set", &Requests::secret_set},
        {"secret_saved", &Requests::secret_saved},
    };
    for (const auto& [name, operation] : operations) {
        if (name == op) {
            static const Value empty = Value(Object{});
            Requests requests{request.is_object() ? request : empty, context, context.manager()};
            return (requests.*operation)();
        }
    }
    return error(fmt::format("unknown request \"{}\"", op));
}

}  // namespace tandra::plugin::requests
