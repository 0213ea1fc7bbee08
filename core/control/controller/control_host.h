#pragma once
// The one interface through which remote control reaches the parts of the studio that do not live
// in the project model: the studio window (going live, recording, the virtual camera, NDI,
// destinations, collections), the render and audio engines, the chat services, the stream-info
// store, the updater, the automation engine, the variables, the avatars and the plug-ins.
//
// Each operation answers in one of three forms: a value or an error text (`HostAnswer`; callers
// pass the text on unchanged), a plain value that cannot fail (empty when the studio part is
// absent), or an optional value. Operations run on their callers' threads; the window operations
// block until the window answers or 60 s pass. The operations are declared in their fixed order.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"

namespace tandra::control {

using HostAnswer = std::expected<json::Value, std::string>;

// What `outputs_status` reports; a null member is a part that is not running.
struct OutputsStatus {
    json::Value clock;
    json::Value capture;
    json::Value live;
    json::Value recording;
    json::Value virtual_camera;
    json::Value ndi;
};

struct NaturalSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// A scene collection of the data folder's "collections" folder; `key` is its id for clients.
struct CollectionEntry {
    std::string key;
    std::string name;
    bool open = false;
};

enum class MuteChange { Mute, Unmute, Leave };
enum class SwitchState { Off, On, Toggle };

class ControlHost {
public:
    virtual ~ControlHost() = default;

    // None: the selected destinations.
    virtual HostAnswer go_live(const std::optional<std::string>& destination) = 0;
    virtual HostAnswer stop_stream() = 0;
    // {"started", "already_live", "failed"}.
    virtual HostAnswer add_destinations(const std::optional<std::string>& destination) = 0;
    virtual HostAnswer stop_destination(const std::string& destination) = 0;
    virtual HostAnswer reconnect_destination(const std::string& destination) = 0;
    // {"encodes", "rows", "cleared"}; the caption is cut to its first 4000 bytes.
    virtual HostAnswer send_caption(const std::string& caption) = 0;
    virtual HostAnswer request_recording(bool start) = 0;
    virtual HostAnswer set_recording(bool start, const std::optional<std::string>& canvas) = 0;
    virtual HostAnswer set_virtual_camera(bool start) = 0;
    virtual HostAnswer set_ndi_output(bool start) = 0;
    // [{"label", "machine", "name", "url"}].
    virtual HostAnswer list_ndi_senders() = 0;
    virtual HostAnswer select_destination(const std::string& destination) = 0;
    // {"protocol", "layers", "bitrate_kbps"}.
    virtual HostAnswer set_orbisk_send(const std::optional<std::string>& protocol,
                                       std::optional<uint32_t> layers) = 0;
    virtual HostAnswer set_destination_audio(const std::string& destination,
                                             const std::string& audio_mix) = 0;
    // The destination records the window last reported; empty before it reports.
    virtual json::Array list_destinations() = 0;
    virtual OutputsStatus outputs_status() = 0;
    virtual std::optional<uint64_t> program_frame_count() = 0;
    virtual std::optional<NaturalSize> source_natural_size(const Uuid& source) = 0;
    virtual std::optional<std::filesystem::path> screenshot_folder() = 0;
    // The saved paths.
    virtual HostAnswer save_screenshot(const json::Value& target,
                                       const std::optional<std::filesystem::path>& folder,
                                       const std::string& naming, const std::string& format,
                                       const std::string& fit) = 0;
    // The still's path, width and height.
    virtual HostAnswer freeze_still(const json::Value& target,
                                    const std::optional<std::filesystem::path>& folder) = 0;
    virtual json::Array meter_levels() = 0;
    virtual HostAnswer set_monitor_bus(uint32_t bus, const std::optional<std::string>& device,
                                       std::optional<double> volume,
                                       std::optional<bool> enabled) = 0;
    // {"executable", "volume", "muted", "sessions", "processes", "outputs"}.
    virtual HostAnswer apply_app_volume(const std::string& executable,
                                        std::optional<double> volume, MuteChange mute) = 0;
    // Platform word -> viewer count.
    virtual json::Object viewer_counts() = 0;
    // `mode`: "on", "off" or "toggle"; answers {"paused", "changed", ...}.
    virtual HostAnswer pause_recording(const std::string& mode) = 0;
    virtual HostAnswer request_replay_buffer(bool start) = 0;
    virtual HostAnswer set_replay_buffer(bool start, const std::optional<std::string>& canvas) = 0;
    virtual HostAnswer replay_status() = 0;
    // {"bytes", "frames", "path", "seconds", "vertical_path"}.
    virtual HostAnswer save_replay(const std::optional<std::filesystem::path>& folder,
                                   const std::optional<std::string>& naming) = 0;
    // Source id text -> play status.
    virtual json::Object media_statuses() = 0;
    virtual HostAnswer media_control(const Uuid& source, const std::optional<std::string>& action,
                                     std::optional<int64_t> seek_ms,
                                     std::optional<uint32_t> playlist_item) = 0;
    // Source id text -> page status.
    virtual json::Object web_page_statuses() = 0;
    // {"reloaded"}.
    virtual HostAnswer reload_web_page(const Uuid& source) = 0;
    virtual bool device_needs_reconnect(const Uuid& source) = 0;
    virtual HostAnswer reconnect_device(const Uuid& source) = 0;
    virtual HostAnswer post_chat_message(const std::string& platform, const std::string& text) = 0;
    // Sorted platform words: the connected chats the window has not marked off.
    virtual std::vector<std::string> lit_chat_platforms() = 0;
    // {"slow_seconds", "followers_only", "subscribers_only", "emote_only"}.
    virtual HostAnswer chat_modes(const std::string& platform) = 0;
    virtual HostAnswer set_chat_modes(const std::string& platform, const json::Object& modes) = 0;
    virtual HostAnswer clear_chat(const std::string& platform) = 0;
    virtual HostAnswer raid_request(const json::Object& request) = 0;
    // An object with "targets", or with an "error" text.
    virtual json::Object list_capture_targets(const Uuid& source) = 0;
    virtual HostAnswer emote_picker_request(const json::Object& request) = 0;
    virtual HostAnswer delete_chat_message(const std::string& platform,
                                           const std::string& message) = 0;
    virtual HostAnswer render_chat(const json::Object& request) = 0;
    virtual HostAnswer moderate_chat_user(const std::string& platform, const std::string& action,
                                          const std::string& login,
                                          std::optional<uint32_t> seconds) = 0;
    virtual std::optional<json::Value> theme_state() = 0;
    virtual json::Value stream_info_record() = 0;
    virtual std::vector<std::string> lit_stream_platforms() = 0;
    // An object keyed by platform.
    virtual HostAnswer apply_stream_info(const json::Value& record,
                                         const std::vector<std::string>& platforms) = 0;
    virtual std::vector<CollectionEntry> list_collections() = 0;
    virtual HostAnswer switch_collection(const std::string& key) = 0;
    // {"error", "transitions"}.
    virtual json::Object transition_status() = 0;
    // {"cards", ...}.
    virtual HostAnswer graphics_card_inventory() = 0;
    virtual HostAnswer choose_graphics_cards(const json::Object& choice) = 0;
    // {"cards", "choice", ...}.
    virtual HostAnswer network_card_inventory() = 0;
    virtual HostAnswer choose_network_cards(const json::Object& choice) = 0;
    // None: the studio has no updater.
    virtual std::optional<json::Object> update_status() = 0;
    virtual HostAnswer check_for_update() = 0;
    virtual HostAnswer install_update(bool restart) = 0;
    virtual std::map<std::string, std::string> session_variables() = 0;
    // None forgets the variable.
    virtual HostAnswer set_variable(const std::string& name,
                                    const std::optional<std::string>& value) = 0;
    // {"feature", "items"}.
    virtual json::Object avatars_state() = 0;
    // {"changed", "enabled", "name", "pairing"}.
    virtual HostAnswer set_lipsync(const std::string& pairing, SwitchState state) = 0;
    virtual json::Array plugin_source_kinds() = 0;
    virtual HostAnswer fire_plugin_trigger(const Uuid& source, const std::string& trigger) = 0;
    virtual HostAnswer run_automation(const Uuid& automation) = 0;
    virtual std::optional<std::string> dynamic_category() = 0;
    virtual void set_dynamic_category(const std::optional<std::string>& category) = 0;
    virtual std::optional<std::string> dynamic_title() = 0;
    virtual void set_dynamic_title(const std::optional<std::string>& title) = 0;
};

}  // namespace tandra::control
