#pragma once
// The studio's side of remote control: the host the server calls. Requests only the window can
// carry out are forwarded to it and wait for its answer; the others act on the core and renderer
// the window attached, on the shell state it pushed, or on the process's own services. No lock of
// the host is held while a forwarded request waits.

#include <filesystem>

#include "control/controller/control_host.h"

namespace tandra {

class StudioControlHost final : public control::ControlHost {
  public:
    // `collections`: the folder whose collections `list_collections` offers.
    explicit StudioControlHost(std::filesystem::path collections);

    control::HostAnswer go_live(const std::optional<std::string>& destination) override;
    control::HostAnswer stop_stream() override;
    control::HostAnswer add_destinations(const std::optional<std::string>& destination) override;
    control::HostAnswer stop_destination(const std::string& destination) override;
    control::HostAnswer reconnect_destination(const std::string& destination) override;
    control::HostAnswer send_caption(const std::string& caption) override;
    control::HostAnswer request_recording(bool start) override;
    control::HostAnswer set_recording(bool start, const std::optional<std::string>& canvas) override;
    control::HostAnswer set_virtual_camera(bool start) override;
    control::HostAnswer set_ndi_output(bool start) override;
    control::HostAnswer list_ndi_senders() override;
    control::HostAnswer select_destination(const std::string& destination) override;
    control::HostAnswer set_orbisk_send(const std::optional<std::string>& protocol,
                                        std::optional<uint32_t> layers) override;
    control::HostAnswer set_destination_audio(const std::string& destination,
                                              const std::string& audio_mix) override;
    json::Array list_destinations() override;
    control::OutputsStatus outputs_status() override;
    std::optional<uint64_t> program_frame_count() override;
    std::optional<control::NaturalSize> source_natural_size(const Uuid& source) override;
    std::optional<std::filesystem::path> screenshot_folder() override;
    control::HostAnswer save_screenshot(const json::Value& target,
                                        const std::optional<std::filesystem::path>& folder,
                                        const std::string& naming, const std::string& format,
                                        const std::string& fit) override;
    control::HostAnswer freeze_still(const json::Value& target,
                                     const std::optional<std::filesystem::path>& folder) override;
    json::Array meter_levels() override;
    control::HostAnswer set_monitor_bus(uint32_t bus, const std::optional<std::string>& device,
                                        std::optional<double> volume,
                                        std::optional<bool> enabled) override;
    control::HostAnswer apply_app_volume(const std::string& executable,
                                         std::optional<double> volume,
                                         control::MuteChange mute) override;
    json::Object viewer_counts() override;
    control::HostAnswer pause_recording(const std::string& mode) override;
    control::HostAnswer request_replay_buffer(bool start) override;
    control::HostAnswer set_replay_buffer(bool start, const std::optional<std::string>& canvas) override;
    control::HostAnswer replay_status() override;
    control::HostAnswer save_replay(const std::optional<std::filesystem::path>& folder,
                                    const std::optional<std::string>& naming) override;
    json::Object media_statuses() override;
    control::HostAnswer media_control(const Uuid& source, const std::optional<std::string>& action,
                                      std::optional<int64_t> seek_ms,
                                      std::optional<uint32_t> playlist_item) override;
    json::Object web_page_statuses() override;
    control::HostAnswer reload_web_page(const Uuid& source) override;
    bool device_needs_reconnect(const Uuid& source) override;
    control::HostAnswer reconnect_device(const Uuid& source) override;
    control::HostAnswer post_chat_message(const std::string& platform, const std::string& text) override;
    std::vector<std::string> lit_chat_platforms() override;
    control::HostAnswer chat_modes(const std::string& platform) override;
    control::HostAnswer set_chat_modes(const std::string& platform, const json::Object& modes) override;
    control::HostAnswer clear_chat(const std::string& platform) override;
    control::HostAnswer raid_request(const json::Object& request) override;
    json::Object list_capture_targets(const Uuid& source) override;
    control::HostAnswer emote_picker_request(const json::Object& request) override;
    control::HostAnswer delete_chat_message(const std::string& platform,
                                            const std::string& message) override;
    control::HostAnswer render_chat(const json::Object& request) override;
    control::HostAnswer moderate_chat_user(const std::string& platform, const std::string& action,
                                           const std::string& login,
                                           std::optional<uint32_t> seconds) override;
    std::optional<json::Value> theme_state() override;
    json::Value stream_info_record() override;
    std::vector<std::string> lit_stream_platforms() override;
    control::HostAnswer apply_stream_info(const json::Value& record,
                                          const std::vector<std::string>& platforms) override;
    std::vector<control::CollectionEntry> list_collections() override;
    control::HostAnswer switch_collection(const std::string& key) override;
    json::Object transition_status() override;
    control::HostAnswer graphics_card_inventory() override;
    control::HostAnswer choose_graphics_cards(const json::Object& choice) override;
    control::HostAnswer network_card_inventory() override;
    control::HostAnswer choose_network_cards(const json::Object& choice) override;
    std::optional<json::Object> update_status() override;
    control::HostAnswer check_for_update() override;
    control::HostAnswer install_update(bool restart) override;
    std::map<std::string, std::string> session_variables() override;
    control::HostAnswer set_variable(const std::string& name,
                                     const std::optional<std::string>& value) override;
    json::Object avatars_state() override;
    control::HostAnswer set_lipsync(const std::string& pairing, control::SwitchState state) override;
    json::Array plugin_source_kinds() override;
    control::HostAnswer fire_plugin_trigger(const Uuid& source, const std::string& trigger) override;
    control::HostAnswer run_automation(const Uuid& automation) override;
    std::optional<std::string> dynamic_category() override;
    void set_dynamic_category(const std::optional<std::string>& category) override;
    std::optional<std::string> dynamic_title() override;
    void set_dynamic_title(const std::optional<std::string>& title) override;

  private:
    // The attached core's collection folder; none without a core or a folder.
    std::optional<std::filesystem::path> open_collection();

    std::filesystem::path collections_;
};

}  // namespace tandra
