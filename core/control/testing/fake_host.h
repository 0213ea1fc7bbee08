#pragma once
// A studio host for tests: it records every call (the operation's name and its arguments as JSON
// values) and answers what the test scripted for that operation. An operation with no script
// answers an empty object, or the empty form of its plain answer (an empty list, nothing, false).
// An operation the test blocks waits, on its caller's thread, until the test releases it.

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "control/controller/control_host.h"

namespace tandra::control::testing {

struct FakeCall {
    std::string operation;
    json::Array arguments;
    friend bool operator==(const FakeCall&, const FakeCall&) = default;
};

class FakeHost final : public ControlHost {
public:
    // The answer of a value-or-error operation, or the JSON form of a plain or optional one (null
    // is nothing; `list_collections` reads [{"key", "name", "open"}], `outputs_status` an object
    // of "clock", "capture", "live", "recording", "virtual_camera", "ndi").
    void answer(std::string_view operation, HostAnswer answer);
    void block(std::string_view operation);
    // Lets every blocked call go on, and every later one.
    void release();
    std::vector<FakeCall> calls() const;
    // How many calls of the operation came so far.
    size_t count(std::string_view operation) const;

    HostAnswer go_live(const std::optional<std::string>& destination) override;
    HostAnswer stop_stream() override;
    HostAnswer add_destinations(const std::optional<std::string>& destination) override;
    HostAnswer stop_destination(const std::string& destination) override;
    HostAnswer reconnect_destination(const std::string& destination) override;
    HostAnswer send_caption(const std::string& caption) override;
    HostAnswer request_recording(bool start) override;
    HostAnswer set_recording(bool start, const std::optional<std::string>& canvas) override;
    HostAnswer set_virtual_camera(bool start) override;
    HostAnswer set_ndi_output(bool start) override;
    HostAnswer list_ndi_senders() override;
    HostAnswer select_destination(const std::string& destination) override;
    HostAnswer set_orbisk_send(const std::optional<std::string>& protocol,
                               std::optional<uint32_t> layers) override;
    HostAnswer set_destination_audio(const std::string& destination,
                                     const std::string& audio_mix) override;
    json::Array list_destinations() override;
    OutputsStatus outputs_status() override;
    std::optional<uint64_t> program_frame_count() override;
    std::optional<NaturalSize> source_natural_size(const Uuid& source) override;
    std::optional<std::filesystem::path> screenshot_folder() override;
    HostAnswer save_screenshot(const json::Value& target,
                               const std::optional<std::filesystem::path>& folder,
                               const std::string& naming, const std::string& format,
                               const std::string& fit) override;
    HostAnswer freeze_still(const json::Value& target,
                            const std::optional<std::filesystem::path>& folder) override;
    json::Array meter_levels() override;
    HostAnswer set_monitor_bus(uint32_t bus, const std::optional<std::string>& device,
                               std::optional<double> volume, std::optional<bool> enabled) override;
    HostAnswer apply_app_volume(const std::string& executable, std::optional<double> volume,
                                MuteChange mute) override;
    json::Object viewer_counts() override;
    HostAnswer pause_recording(const std::string& mode) override;
    HostAnswer request_replay_buffer(bool start) override;
    HostAnswer set_replay_buffer(bool start, const std::optional<std::string>& canvas) override;
    HostAnswer replay_status() override;
    HostAnswer save_replay(const std::optional<std::filesystem::path>& folder,
                           const std::optional<std::string>& naming) override;
    json::Object media_statuses() override;
    HostAnswer media_control(const Uuid& source, const std::optional<std::string>& action,
                             std::optional<int64_t> seek_ms,
                             std::optional<uint32_t> playlist_item) override;
    json::Object web_page_statuses() override;
    HostAnswer reload_web_page(const Uuid& source) override;
    bool device_needs_reconnect(const Uuid& source) override;
    HostAnswer reconnect_device(const Uuid& source) override;
    HostAnswer post_chat_message(const std::string& platform, const std::string& text) override;
    std::vector<std::string> lit_chat_platforms() override;
    HostAnswer chat_modes(const std::string& platform) override;
    HostAnswer set_chat_modes(const std::string& platform, const json::Object& modes) override;
    HostAnswer clear_chat(const std::string& platform) override;
    HostAnswer raid_request(const json::Object& request) override;
    json::Object list_capture_targets(const Uuid& source) override;
    HostAnswer emote_picker_request(const json::Object& request) override;
    HostAnswer delete_chat_message(const std::string& platform,
                                   const std::string& message) override;
    HostAnswer render_chat(const json::Object& request) override;
    HostAnswer moderate_chat_user(const std::string& platform, const std::string& action,
                                  const std::string& login,
                                  std::optional<uint32_t> seconds) override;
    std::optional<json::Value> theme_state() override;
    json::Value stream_info_record() override;
    std::vector<std::string> lit_stream_platforms() override;
    HostAnswer apply_stream_info(const json::Value& record,
                                 const std::vector<std::string>& platforms) override;
    std::vector<CollectionEntry> list_collections() override;
    HostAnswer switch_collection(const std::string& key) override;
    json::Object transition_status() override;
    HostAnswer graphics_card_inventory() override;
    HostAnswer choose_graphics_cards(const json::Object& choice) override;
    HostAnswer network_card_inventory() override;
    HostAnswer choose_network_cards(const json::Object& choice) override;
    std::optional<json::Object> update_status() override;
    HostAnswer check_for_update() override;
    HostAnswer install_update(bool restart) override;
    std::map<std::string, std::string> session_variables() override;
    HostAnswer set_variable(const std::string& name,
                            const std::optional<std::string>& value) override;
    json::Object avatars_state() override;
    HostAnswer set_lipsync(const std::string& pairing, SwitchState state) override;
    json::Array plugin_source_kinds() override;
    HostAnswer fire_plugin_trigger(const Uuid& source, const std::string& trigger) override;
    HostAnswer run_automation(const Uuid& automation) override;
    std::optional<std::string> dynamic_category() override;
    void set_dynamic_category(const std::optional<std::string>& category) override;
    std::optional<std::string> dynamic_title() override;
    void set_dynamic_title(const std::optional<std::string>& title) override;

private:
    // Records the call, waits while the operation is blocked, then answers its script (none
    // when the test scripted nothing).
    std::optional<HostAnswer> take(std::string_view operation, json::Array arguments);
    HostAnswer value_or_error(std::string_view operation, json::Array arguments);
    // The scripted value, or null (also for a scripted error).
    json::Value plain(std::string_view operation, json::Array arguments);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, HostAnswer, std::less<>> answers_;
    std::set<std::string, std::less<>> blocked_;
    std::vector<FakeCall> calls_;
};

}  // namespace tandra::control::testing
