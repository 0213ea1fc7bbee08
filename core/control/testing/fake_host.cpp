#include "control/testing/fake_host.h"

#include <utility>

namespace tandra::control::testing {

namespace {

json::Value opt(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

template <typename N>
json::Value opt(const std::optional<N>& number) {
    return number ? json::Value(*number) : json::Value();
}

json::Value opt(const std::optional<std::filesystem::path>& path) {
    return path ? json::Value(path->string()) : json::Value();
}

json::Value id(const Uuid& value) { return uuid_text(value); }

json::Array words(const std::vector<std::string>& list) {
    json::Array out;
    for (const std::string& word : list) {
        out.emplace_back(word);
    }
    return out;
}

std::vector<std::string> texts(const json::Value& value) {
    std::vector<std::string> out;
    if (const json::Array* list = value.if_array()) {
        for (const json::Value& item : *list) {
            if (const std::string* text = item.if_string()) {
                out.push_back(*text);
            }
        }
    }
    return out;
}

std::optional<std::string> text(const json::Value& value) {
    if (const std::string* t = value.if_string()) {
        return *t;
    }
    return std::nullopt;
}

json::Array array(json::Value value) {
    if (json::Array* list = value.if_array()) {
        return std::move(*list);
    }
    return {};
}

json::Object object(json::Value value) {
    if (json::Object* members = value.if_object()) {
        return std::move(*members);
    }
    return {};
}

std::optional<uint64_t> count_of(const json::Value& value) {
    if (const auto* n = std::get_if<uint64_t>(&value.data)) {
        return *n;
    }
    return std::nullopt;
}

json::Value member(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    return found ? *found : json::Value();
}

std::string_view mute_word(MuteChange mute) {
    switch (mute) {
        case MuteChange::Mute: return "mute";
        case MuteChange::Unmute: return "unmute";
        case MuteChange::Leave: break;
    }
    return "leave";
}

std::string_view switch_word(SwitchState state) {
    switch (state) {
        case SwitchState::Off: return "off";
        case SwitchState::On: return "on";
        case SwitchState::Toggle: break;
    }
    return "toggle";
}

}  // namespace

void FakeHost::answer(std::string_view operation, HostAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_.insert_or_assign(std::string(operation), std::move(answer));
}

void FakeHost::block(std::string_view operation) {
    std::lock_guard lock(mutex_);
    blocked_.emplace(operation);
}

void FakeHost::release() {
    {
        std::lock_guard lock(mutex_);
        blocked_.clear();
    }
    released_.notify_all();
}

std::vector<FakeCall> FakeHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

size_t FakeHost::count(std::string_view operation) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const FakeCall& call : calls_) {
        n += call.operation == operation ? 1 : 0;
    }
    return n;
}

std::optional<HostAnswer> FakeHost::take(std::string_view operation, json::Array arguments) {
    std::unique_lock lock(mutex_);
    calls_.push_back(FakeCall{std::string(operation), std::move(arguments)});
    released_.wait(lock, [&] { return !blocked_.contains(operation); });
    const auto found = answers_.find(operation);
    if (found == answers_.end()) {
        return std::nullopt;
    }
    return found->second;
}

HostAnswer FakeHost::value_or_error(std::string_view operation, json::Array arguments) {
    return take(operation, std::move(arguments)).value_or(HostAnswer(json::Object{}));
}

json::Value FakeHost::plain(std::string_view operation, json::Array arguments) {
    std::optional<HostAnswer> answer = take(operation, std::move(arguments));
    if (!answer || !*answer) {
        return json::Value();
    }
    return std::move(**answer);
}

HostAnswer FakeHost::go_live(const std::optional<std::string>& destination) {
    return value_or_error("go_live", {opt(destination)});
}
HostAnswer FakeHost::stop_stream() { return value_or_error("stop_stream", {}); }
HostAnswer FakeHost::add_destinations(const std::optional<std::string>& destination) {
    return value_or_error("add_destinations", {opt(destination)});
}
HostAnswer FakeHost::stop_destination(const std::string& destination) {
    return value_or_error("stop_destination", {destination});
}
HostAnswer FakeHost::reconnect_destination(const std::string& destination) {
    return value_or_error("reconnect_destination", {destination});
}
HostAnswer FakeHost::send_caption(const std::string& caption) {
    return value_or_error("send_caption", {caption});
}
HostAnswer FakeHost::request_recording(bool start) {
    return value_or_error("request_recording", {start});
}
HostAnswer FakeHost::set_recording(bool start, const std::optional<std::string>& canvas) {
    return value_or_error("set_recording", {start, opt(canvas)});
}
HostAnswer FakeHost::set_virtual_camera(bool start) {
    return value_or_error("set_virtual_camera", {start});
}
HostAnswer FakeHost::set_ndi_output(bool start) {
    return value_or_error("set_ndi_output", {start});
}
HostAnswer FakeHost::list_ndi_senders() { return value_or_error("list_ndi_senders", {}); }
HostAnswer FakeHost::select_destination(const std::string& destination) {
    return value_or_error("select_destination", {destination});
}
HostAnswer FakeHost::set_orbisk_send(const std::optional<std::string>& protocol,
                                     std::optional<uint32_t> layers) {
    return value_or_error("set_orbisk_send", {opt(protocol), opt(layers)});
}
HostAnswer FakeHost::set_destination_audio(const std::string& destination,
                                           const std::string& audio_mix) {
    return value_or_error("set_destination_audio", {destination, audio_mix});
}
json::Array FakeHost::list_destinations() { return array(plain("list_destinations", {})); }
OutputsStatus FakeHost::outputs_status() {
    const json::Value status = plain("outputs_status", {});
    return OutputsStatus{member(status, "clock"),     member(status, "capture"),
                         member(status, "live"),      member(status, "recording"),
                         member(status, "virtual_camera"), member(status, "ndi")};
}
std::optional<uint64_t> FakeHost::program_frame_count() {
    return count_of(plain("program_frame_count", {}));
}
std::optional<NaturalSize> FakeHost::source_natural_size(const Uuid& source) {
    const json::Value size = plain("source_natural_size", {id(source)});
    const auto width = count_of(member(size, "width"));
    const auto height = count_of(member(size, "height"));
    if (!width || !height) {
        return std::nullopt;
    }
    return NaturalSize{static_cast<uint32_t>(*width), static_cast<uint32_t>(*height)};
}
std::optional<std::filesystem::path> FakeHost::screenshot_folder() {
    return text(plain("screenshot_folder", {}));
}
HostAnswer FakeHost::save_screenshot(const json::Value& target,
                                     const std::optional<std::filesystem::path>& folder,
                                     const std::string& naming, const std::string& format,
                                     const std::string& fit) {
    return value_or_error("save_screenshot", {target, opt(folder), naming, format, fit});
}
HostAnswer FakeHost::freeze_still(const json::Value& target,
                                  const std::optional<std::filesystem::path>& folder) {
    return value_or_error("freeze_still", {target, opt(folder)});
}
json::Array FakeHost::meter_levels() { return array(plain("meter_levels", {})); }
HostAnswer FakeHost::set_monitor_bus(uint32_t bus, const std::optional<std::string>& device,
                                     std::optional<double> volume, std::optional<bool> enabled) {
    return value_or_error("set_monitor_bus", {bus, opt(device), opt(volume), opt(enabled)});
}
HostAnswer FakeHost::apply_app_volume(const std::string& executable,
                                      std::optional<double> volume, MuteChange mute) {
    return value_or_error("apply_app_volume", {executable, opt(volume), mute_word(mute)});
}
json::Object FakeHost::viewer_counts() { return object(plain("viewer_counts", {})); }
HostAnswer FakeHost::pause_recording(const std::string& mode) {
    return value_or_error("pause_recording", {mode});
}
HostAnswer FakeHost::request_replay_buffer(bool start) {
    return value_or_error("request_replay_buffer", {start});
}
HostAnswer FakeHost::set_replay_buffer(bool start, const std::optional<std::string>& canvas) {
    return value_or_error("set_replay_buffer", {start, opt(canvas)});
}
HostAnswer FakeHost::replay_status() { return value_or_error("replay_status", {}); }
HostAnswer FakeHost::save_replay(const std::optional<std::filesystem::path>& folder,
                                 const std::optional<std::string>& naming) {
    return value_or_error("save_replay", {opt(folder), opt(naming)});
}
json::Object FakeHost::media_statuses() { return object(plain("media_statuses", {})); }
HostAnswer FakeHost::media_control(const Uuid& source, const std::optional<std::string>& action,
                                   std::optional<int64_t> seek_ms,
                                   std::optional<uint32_t> playlist_item) {
    return value_or_error("media_control",
                          {id(source), opt(action), opt(seek_ms), opt(playlist_item)});
}
json::Object FakeHost::web_page_statuses() { return object(plain("web_page_statuses", {})); }
HostAnswer FakeHost::reload_web_page(const Uuid& source) {
    return value_or_error("reload_web_page", {id(source)});
}
bool FakeHost::device_needs_reconnect(const Uuid& source) {
    const json::Value flag = plain("device_needs_reconnect", {id(source)});
    return flag.if_bool() != nullptr && *flag.if_bool();
}
HostAnswer FakeHost::reconnect_device(const Uuid& source) {
    return value_or_error("reconnect_device", {id(source)});
}
HostAnswer FakeHost::post_chat_message(const std::string& platform, const std::string& message) {
    return value_or_error("post_chat_message", {platform, message});
}
std::vector<std::string> FakeHost::lit_chat_platforms() {
    return texts(plain("lit_chat_platforms", {}));
}
HostAnswer FakeHost::chat_modes(const std::string& platform) {
    return value_or_error("chat_modes", {platform});
}
HostAnswer FakeHost::set_chat_modes(const std::string& platform, const json::Object& modes) {
    return value_or_error("set_chat_modes", {platform, modes});
}
HostAnswer FakeHost::clear_chat(const std::string& platform) {
    return value_or_error("clear_chat", {platform});
}
HostAnswer FakeHost::raid_request(const json::Object& request) {
    return value_or_error("raid_request", {request});
}
json::Object FakeHost::list_capture_targets(const Uuid& source) {
    return object(plain("list_capture_targets", {id(source)}));
}
HostAnswer FakeHost::emote_picker_request(const json::Object& request) {
    return value_or_error("emote_picker_request", {request});
}
HostAnswer FakeHost::delete_chat_message(const std::string& platform,
                                         const std::string& message) {
    return value_or_error("delete_chat_message", {platform, message});
}
HostAnswer FakeHost::render_chat(const json::Object& request) {
    return value_or_error("render_chat", {request});
}
HostAnswer FakeHost::moderate_chat_user(const std::string& platform, const std::string& action,
                                        const std::string& login,
                                        std::optional<uint32_t> seconds) {
    return value_or_error("moderate_chat_user", {platform, action, login, opt(seconds)});
}
std::optional<json::Value> FakeHost::theme_state() {
    json::Value theme = plain("theme_state", {});
    if (theme.is_null()) {
        return std::nullopt;
    }
    return theme;
}
json::Value FakeHost::stream_info_record() { return plain("stream_info_record", {}); }
std::vector<std::string> FakeHost::lit_stream_platforms() {
    return texts(plain("lit_stream_platforms", {}));
}
HostAnswer FakeHost::apply_stream_info(const json::Value& record,
                                       const std::vector<std::string>& platforms) {
    return value_or_error("apply_stream_info", {record, words(platforms)});
}
std::vector<CollectionEntry> FakeHost::list_collections() {
    std::vector<CollectionEntry> out;
    for (const json::Value& entry : array(plain("list_collections", {}))) {
        const json::Value open = member(entry, "open");
        out.push_back(CollectionEntry{text(member(entry, "key")).value_or(""),
                                      text(member(entry, "name")).value_or(""),
                                      open.if_bool() != nullptr && *open.if_bool()});
    }
    return out;
}
HostAnswer FakeHost::switch_collection(const std::string& key) {
    return value_or_error("switch_collection", {key});
}
json::Object FakeHost::transition_status() { return object(plain("transition_status", {})); }
HostAnswer FakeHost::graphics_card_inventory() {
    return value_or_error("graphics_card_inventory", {});
}
HostAnswer FakeHost::choose_graphics_cards(const json::Object& choice) {
    return value_or_error("choose_graphics_cards", {choice});
}
HostAnswer FakeHost::network_card_inventory() {
    return value_or_error("network_card_inventory", {});
}
HostAnswer FakeHost::choose_network_cards(const json::Object& choice) {
    return value_or_error("choose_network_cards", {choice});
}
std::optional<json::Object> FakeHost::update_status() {
    json::Value status = plain("update_status", {});
    if (!status.is_object()) {
        return std::nullopt;
    }
    return object(std::move(status));
}
HostAnswer FakeHost::check_for_update() { return value_or_error("check_for_update", {}); }
HostAnswer FakeHost::install_update(bool restart) {
    return value_or_error("install_update", {restart});
}
std::map<std::string, std::string> FakeHost::session_variables() {
    std::map<std::string, std::string> out;
    for (auto& [name, value] : object(plain("session_variables", {}))) {
        out.emplace(name, text(value).value_or(""));
    }
    return out;
}
HostAnswer FakeHost::set_variable(const std::string& name,
                                  const std::optional<std::string>& value) {
    return value_or_error("set_variable", {name, opt(value)});
}
json::Object FakeHost::avatars_state() { return object(plain("avatars_state", {})); }
HostAnswer FakeHost::set_lipsync(const std::string& pairing, SwitchState state) {
    return value_or_error("set_lipsync", {pairing, switch_word(state)});
}
json::Array FakeHost::plugin_source_kinds() { return array(plain("plugin_source_kinds", {})); }
HostAnswer FakeHost::fire_plugin_trigger(const Uuid& source, const std::string& trigger) {
    return value_or_error("fire_plugin_trigger", {id(source), trigger});
}
HostAnswer FakeHost::run_automation(const Uuid& automation) {
    return value_or_error("run_automation", {id(automation)});
}
std::optional<std::string> FakeHost::dynamic_category() {
    return text(plain("dynamic_category", {}));
}
void FakeHost::set_dynamic_category(const std::optional<std::string>& category) {
    plain("set_dynamic_category", {opt(category)});
}
std::optional<std::string> FakeHost::dynamic_title() { return text(plain("dynamic_title", {})); }
void FakeHost::set_dynamic_title(const std::optional<std::string>& title) {
    plain("set_dynamic_title", {opt(title)});
}

}  // namespace tandra::control::testing
