#include "model/collection/loading/load_repairs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/file_text.h"
#include "import-obs/disk/capture_probes.h"
#include "import-obs/disk/obs_collection_file.h"
#include "json/value.h"
#include "model/collection/capture_settings_repairs.h"
#include "model/collection/loading/load_report.h"
#include "model/commands/command.h"
#include "model/commands/commands_audio.h"
#include "model/commands/commands_canvas.h"
#include "model/commands/origin.h"
#include "model/devices/capture_settings_size.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/scenes/canvas.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"
#include "model/sources/alert_page.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

// `value` within low to high; one that is not a number takes `fallback`.
template <typename T>
T within_range(T value, T low, T high, T fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

std::optional<LoadRepair> finished(LoadRepair repair) {
    if (repair.transaction.commands.empty()) {
        return std::nullopt;
    }
    return repair;
}
}  // namespace

std::optional<LoadRepair> frame_rate_repair(const ModelState& state) {
    LoadRepair repair{Transaction{"Frame rates repaired", origins::System{}, {}, std::nullopt},
                      {}};
    std::vector<Canvas> canvases;
    for (const auto& [id, canvas] : state.canvases) {
        canvases.push_back(*canvas);
    }
    std::vector<FrameRateRepair> repairs = repair_frame_rates(canvases);
    // The main canvas first: the others are checked against its rate.
    std::ranges::stable_partition(repairs, [&](const FrameRateRepair& r) {
        return std::holds_alternative<canvas_roles::Main>((*state.canvases.find(r.canvas))->role);
    });
    for (const FrameRateRepair& r : repairs) {
        repair.lines.push_back(fmt::format(
            "canvas \"{}\": frame rate {}/{} has no denominator; now {}/{}", r.name.text(),
            r.stored.num, r.stored.den, r.repaired.num, r.repaired.den));
        repair.transaction.commands.push_back(commands::SetCanvasFps{r.canvas, r.repaired});
    }
    return finished(std::move(repair));
}

std::optional<LoadRepair> capture_size_repair(const ModelState& state) {
    LoadRepair repair{Transaction{"Capture sizes repaired", origins::System{}, {}, std::nullopt},
                      {}};
    for (const auto& [id, source] : state.sources) {
        for (CaptureSizeRepair& r : camera_setting_repairs(*source)) {
            repair.lines.push_back("capture: \"" + std::string(r.name.text()) + "\" " + r.key +
                                   " " + r.old + " was a misread OBS V4L2 value; now " +
                                   r.new_text);
            repair.transaction.commands.push_back(commands::SetProperty{
                r.id, std::move(r.key), Value(PropertyText{std::move(r.new_text)})});
        }
    }
    return finished(std::move(repair));
}

std::optional<LoadRepair> web_page_sound_repair(const ModelState& state) {
    LoadRepair repair{Transaction{"Web page sound", origins::System{}, {}, std::nullopt}, {}};
    for (const MonitoredWebPage& page : monitored_web_pages(state.sources)) {
        const std::string name(page.name.text());
        std::vector<Command>& commands = repair.transaction.commands;
        commands.push_back(commands::AddAudio{page.id});
        // Monitoring off as well: the page is never heard on the speakers by itself, and the
        // next open does not find it again.
        commands.push_back(commands::SetAudio{page.id, audio_fields::MonitorMode{Monitor::off}});
        if (page.alert_like) {
            repair.lines.push_back("web page \"" + name +
                                   "\": played to the speakers in OBS; now on the mixer (not "
                                   "monitored), never the speakers by itself");
        } else {
            commands.push_back(commands::SetSourceNoAudio{page.id, true});
            repair.lines.push_back("web page \"" + name +
                                   "\": played to the speakers in OBS; looks silent, so picture "
                                   "only (marked No audio)");
        }
    }
    return finished(std::move(repair));
}

std::optional<LoadRepair> audio_settings_repair(const ModelState& state) {
    LoadRepair repair{Transaction{"Audio settings repaired", origins::System{}, {}, std::nullopt},
                      {}};
    for (const auto& [id, source] : state.sources) {
        if (!source->audio) {
            continue;
        }
        const AudioSettings& audio = *source->audio;
        const std::string name(source->name.text());
        // "<what> <stored><unit> is outside <low> to <high><unit>; now <repaired><unit>".
        auto repaired = [&](AudioField field, std::string_view what, auto stored, auto low,
                            auto high, auto now, std::string_view unit) {
            repair.lines.push_back(fmt::format(
                "source \"{}\": {} {}{} is outside {} to {}{}; now {}{}", name, what, stored, unit,
                low, high, unit, now, unit));
            repair.transaction.commands.push_back(commands::SetAudio{id, std::move(field)});
        };
        if (audio.gain_db) {
            const float gain = within_range(*audio.gain_db, min_gain_db, max_gain_db, 0.0f);
            if (gain != *audio.gain_db) {
                repaired(audio_fields::GainDb{gain}, "gain", *audio.gain_db, min_gain_db,
                         max_gain_db, gain, " dB");
            }
        }
        if (const float pan = within_range(audio.pan, 0.0f, 1.0f, 0.5f); pan != audio.pan) {
            repaired(audio_fields::Pan{pan}, "pan", audio.pan, 0, 1, pan, "");
        }
        if (const double offset =
                within_range(audio.sync_offset, -max_sync_offset_s, max_sync_offset_s, 0.0);
            offset != audio.sync_offset) {
            repaired(audio_fields::SyncOffset{offset}, "sync offset", audio.sync_offset,
                     -max_sync_offset_s, max_sync_offset_s, offset, " s");
        }
        if (audio.monitor_sends) {
            for (uint8_t bus = 1; bus <= 4; ++bus) {
                const float stored = (*audio.monitor_sends)[bus - 1];
                if (const float level = within_range(stored, 0.0f, 1.0f, 0.0f); level != stored) {
                    repaired(audio_fields::MonitorSend{{bus, level}},
                             fmt::format("monitor bus {} level", bus), stored, 0, 1, level, "");
                }
            }
        }
        if (const float volume = within_range(audio.viewer_volume, 0.0f, 1.0f, 1.0f);
            volume != audio.viewer_volume) {
            repaired(audio_fields::ViewerVolume{volume}, "viewer volume", audio.viewer_volume, 0,
                     1, volume, "");
        }
    }
    return finished(std::move(repair));
}

std::optional<LoadRepair> capture_layout_repair(const ModelState& state,
                                                std::string_view collection_name,
                                                const std::filesystem::path& obs_scenes_folder) {
    std::vector<const Source*> cameras;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == "tandra.camera" &&
            (find_property(source->props, "layout_size") == nullptr ||
             find_property(source->props, "capture_resolution") == nullptr)) {
            cameras.push_back(&*source);
        }
    }
    if (cameras.empty()) {
        return std::nullopt;  // nothing to look up, so OBS's folder is not read
    }
    std::optional<std::filesystem::path> file =
        find_obs_collection_file(collection_name, obs_scenes_folder);
    if (!file) {
        return std::nullopt;
    }
    std::optional<std::string> text = read_file_text(*file);
    if (!text) {
        return std::nullopt;
    }
    const CaptureSizes sizes = capture_sizes_by_name(*text);
    const CaptureModes modes = capture_modes_by_name(*text);
    const std::string file_name = path_text(file->filename());

    LoadRepair repair{Transaction{"Capture layout sizes", origins::System{}, {}, std::nullopt},
                      {}};
    auto set_text = [&](const Source& camera, const char* key, std::string text_value,
                        std::string line) {
        repair.lines.push_back(std::move(line));
        repair.transaction.commands.push_back(
            commands::SetProperty{camera.id, key, Value(PropertyText{std::move(text_value)})});
    };
    for (const Source* camera : cameras) {
        const std::string name(camera->name.text());
        if (find_property(camera->props, "layout_size") == nullptr) {
            if (auto size = sizes.find(name); size != sizes.end()) {
                const std::string text_value =
                    format_size_text(size->second.width, size->second.height);
                set_text(*camera, "layout_size", text_value,
                         "capture: \"" + name + "\" lays out at " + text_value + " (from OBS's " +
                             file_name + ")");
            }
        }
    }
    for (const Source* camera : cameras) {
        const std::string name(camera->name.text());
        if (find_property(camera->props, "capture_resolution") == nullptr) {
            if (auto mode = modes.find(name); mode != modes.end()) {
                const std::string& resolution = mode->second.resolution;
                set_text(*camera, "capture_resolution", resolution,
                         "capture: \"" + name + "\" asks for " + resolution +
                             ", as OBS did (from OBS's " + file_name + ")");
            }
        }
    }
    return finished(std::move(repair));
}

}  // namespace tandra
