#pragma once
// Answers about capture sources: existing sources that capture the same target, frame-rate
// choices of a device, games launched for capture, and the reconnect's device lookups.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "media/modes/mode_choice.h"

namespace tandra {

enum class CaptureTargetKind : uint8_t { display, window, game, device, microphone, none };

// "display", "window", "game", "device", "microphone", or "" for none.
std::string capture_target_label(CaptureTargetKind kind);

struct SnapshotSource {
    std::string name;
    std::string type_id;
};

// {"id","name","type_id","what"} per id still in the snapshot, in the given order.
json::Value same_capture_source_entries(
    std::span<const Uuid> same_target, CaptureTargetKind kind,
    const std::function<std::optional<SnapshotSource>(const Uuid&)>& find_source);

json::Value rate_choice_entries(std::span<const RateChoice> choices);

// The last path component (split on / and \), in lower case, without a trailing ".exe".
std::string executable_stem(std::string_view executable);

struct LaunchedGame {
    std::string executable;
    std::string path;
};

// One entry per game; `window_choice` composes the window choice text from title, class and
// executable; the game is matched when the current choice's executable has the same stem.
json::Value launched_game_entries(
    std::span<const LaunchedGame> games, const std::optional<std::string>& current_executable,
    const std::function<std::string(std::string_view title, std::string_view window_class,
                                    std::string_view executable)>& window_choice);

struct DeviceRecord {
    std::string name;
    std::string kind;  // "video", "audio_input", "audio_output"

    friend bool operator==(const DeviceRecord&, const DeviceRecord&) = default;
};

std::vector<DeviceRecord> devices_named(std::span<const DeviceRecord> devices,
                                        std::string_view name);
std::optional<DeviceRecord> first_video_device(std::span<const DeviceRecord> devices);

}  // namespace tandra
