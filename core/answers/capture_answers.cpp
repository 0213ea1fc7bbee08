#include "answers/capture_answers.h"

#include <cmath>

#include "base/ascii.h"

namespace tandra {
namespace {

json::Value finite_or_null(double v) { return std::isfinite(v) ? json::Value(v) : json::Value(); }

}  // namespace

std::string capture_target_label(CaptureTargetKind kind) {
    switch (kind) {
        case CaptureTargetKind::display:
            return "display";
        case CaptureTargetKind::window:
            return "window";
        case CaptureTargetKind::game:
            return "game";
        case CaptureTargetKind::device:
            return "device";
        case CaptureTargetKind::microphone:
            return "microphone";
        case CaptureTargetKind::none:
            break;
    }
    return "";
}

json::Value same_capture_source_entries(
    std::span<const Uuid> same_target, CaptureTargetKind kind,
    const std::function<std::optional<SnapshotSource>(const Uuid&)>& find_source) {
    const std::string label = capture_target_label(kind);
    json::Array out;
    for (const Uuid& id : same_target) {
        std::optional<SnapshotSource> source = find_source(id);
        if (!source) {
            continue;  // removed since the search
        }
        json::Object entry;
        entry.emplace("id", uuid_text(id));
        entry.emplace("name", std::move(source->name));
        entry.emplace("type_id", std::move(source->type_id));
        entry.emplace("what", label);
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

json::Value rate_choice_entries(std::span<const RateChoice> choices) {
    json::Array out;
    out.reserve(choices.size());
    for (const RateChoice& choice : choices) {
        json::Object entry;
        entry.emplace("fps", finite_or_null(choice.fps));
        entry.emplace("from", finite_or_null(choice.from));
        entry.emplace("native", choice.native);
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

std::string executable_stem(std::string_view executable) {
    const size_t cut = executable.find_last_of("/\\");
    std::string stem = ascii_lowered(cut == std::string_view::npos ? executable
                                                                   : executable.substr(cut + 1));
    if (stem.ends_with(".exe")) {
        stem.resize(stem.size() - 4);
    }
    return stem;
}

json::Value launched_game_entries(
    std::span<const LaunchedGame> games, const std::optional<std::string>& current_executable,
    const std::function<std::string(std::string_view, std::string_view, std::string_view)>&
        window_choice) {
    const std::optional<std::string> current_stem =
        current_executable ? std::optional<std::string>(executable_stem(*current_executable))
                           : std::nullopt;
    json::Array out;
    out.reserve(games.size());
    for (const LaunchedGame& game : games) {
        json::Object entry;
        entry.emplace("title", game.executable);
        entry.emplace("class", "vkcapture");
        entry.emplace("exe", game.executable);
        entry.emplace("window", window_choice(game.executable, "vkcapture", game.executable));
        entry.emplace("matched", current_stem && *current_stem == executable_stem(game.executable));
        entry.emplace("game", "launched for capture");
        entry.emplace("path", game.path);
        entry.emplace("hook", true);
        entry.emplace("label", game.executable + "  \u00B7  launched for capture");
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

std::vector<DeviceRecord> devices_named(std::span<const DeviceRecord> devices,
                                        std::string_view name) {
    std::vector<DeviceRecord> out;
    for (const DeviceRecord& device : devices) {
        if (device.name == name) {
            out.push_back(device);
        }
    }
    return out;
}

std::optional<DeviceRecord> first_video_device(std::span<const DeviceRecord> devices) {
    for (const DeviceRecord& device : devices) {
        if (device.kind == "video") {
            return device;
        }
    }
    return std::nullopt;
}

}  // namespace tandra
