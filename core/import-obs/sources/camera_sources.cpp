#include "import-obs/sources/camera_sources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/unicode.h"
#include "import-obs/sources/camera_capture_readings.h"
#include "import-obs/obs_json.h"
#include "model/devices/capture_settings_size.h"

namespace tandra {
namespace {

// OBS escapes ":" as "#3A" and "#" as "#22" in DirectShow device ids.
std::string decoded(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text.substr(at, 3) == "#3A") {
            out += ':';
            at += 3;
        } else {
            out += text[at++];
        }
    }
    std::string again;
    for (size_t at = 0; at < out.size();) {
        if (std::string_view(out).substr(at, 3) == "#22") {
            again += '#';
            at += 3;
        } else {
            again += out[at++];
        }
    }
    return again;
}

std::string before_colon(std::string_view text) {
    return std::string(text.substr(0, text.find(':')));
}

void put_text(SourceTurn& turn, std::string_view key, std::string text) {
    turn.properties.insert_or_assign(std::string(key), Value(PropertyText{std::move(text)}));
}

std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path found = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return found;
}

// The Linux device node and the unit behind it, so two names of one camera are one key.
CameraDevice v4l2_device(const std::string& id) {
    std::string path = id;
    if (std::optional<std::filesystem::path> resolved = resolved_path(id);
        resolved && resolved->string().starts_with("/dev/")) {
        path = resolved->string();
    }
    const std::string short_name = path.starts_with("/dev/") ? path.substr(5) : path;
    const std::filesystem::path sys = std::filesystem::path("/sys/class/video4linux") / short_name;
    const std::optional<std::filesystem::path> unit = resolved_path(sys / "device");
    std::string label = path;
    if (std::ifstream in(sys / "name"); in) {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string trimmed(trim_white_space(text));
        if (!trimmed.empty()) {
            label = trimmed;
        }
    }
    return CameraDevice{unit ? "v4l2-unit:" + unit->string() : "v4l2:" + path, label};
}

}  // namespace

std::optional<CameraDevice> convert_camera_source(SourceTurn& turn) {
    const std::string& id = turn.obs_id;
    const bool dshow = id == "dshow_input";
    const bool v4l2 = id == "v4l2_input";
    const bool mac = id == "macos-avcapture" || id == "macos-avcapture-fast" ||
                     id == "av_capture_input";
    if (!dshow && !v4l2 && !mac) {
        return std::nullopt;
    }
    const json::Value& s = turn.settings;
    std::optional<CameraDevice> device;
    if (v4l2) {
        const std::string* text = obs_json::text_member(s, "device_id");
        if (text != nullptr && !text->empty()) {
            put_text(turn, "device", *text);
        }
        const std::string trimmed(text != nullptr ? trim_white_space(*text) : "");
        if (!trimmed.empty()) {
            device = v4l2_device(trimmed);
        }
    } else if (dshow) {
        if (const std::string* text = obs_json::text_member(s, "video_device_id")) {
            const size_t colon = text->find(':');
            if (std::string name = decoded(before_colon(*text)); !name.empty()) {
                put_text(turn, "device", std::move(name));
            }
            if (colon != std::string::npos) {
                put_text(turn, "device_path", decoded(std::string_view(*text).substr(colon + 1)));
            }
            const std::string whole = decoded(trim_white_space(*text));
            if (!whole.empty()) {
                device = CameraDevice{"dshow:" + to_lower(whole), before_colon(whole)};
            }
        }
        const std::string* audio = obs_json::text_member(s, "audio_device_id");
        if (obs_json::is_true(s, "use_custom_audio_device") && audio != nullptr) {
            if (std::string name = decoded(before_colon(*audio)); !name.empty()) {
                put_text(turn, "audio_device", std::move(name));
            }
        }
    } else {
        const std::string* name = obs_json::text_member(s, "device_name");
        const std::string* other = obs_json::text_member(s, "device");
        const bool has_name_key = obs_json::member(s, "device_name") != nullptr;
        const std::string chosen = name != nullptr ? *name : (!has_name_key && other) ? *other : "";
        if (!chosen.empty()) {
            put_text(turn, "device", chosen);
        }
        const std::string by_device(other != nullptr ? trim_white_space(*other) : "");
        const std::string by_name(name != nullptr ? trim_white_space(*name) : "");
        const std::string key = !by_device.empty() ? by_device : by_name;
        if (!key.empty()) {
            device = CameraDevice{"avf:" + to_lower(key), !by_name.empty() ? by_name : by_device};
        }
    }
    if (obs_json::is_true(s, "deactivate_when_not_showing")) {
        turn.properties.insert_or_assign("deactivate_when_hidden", Value(true));
    }
    if (std::optional<CaptureModeTexts> mode = capture_mode_texts(id, s)) {
        put_text(turn, "capture_resolution", mode->resolution);
        put_text(turn, "capture_fps", mode->frame_rate);
    }
    if (std::optional<CaptureSize> size = capture_layout_size(id, s)) {
        put_text(turn, "layout_size", format_size_text(size->width, size->height));
    }
    return device;
}

}  // namespace tandra
