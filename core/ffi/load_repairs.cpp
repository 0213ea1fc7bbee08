#include "ffi/load_repairs.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "model/model.h"

namespace tandra {

namespace {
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

}  // namespace tandra
