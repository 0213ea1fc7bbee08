// The program's plug-in sources: each one's instance in the plug-in manager kept up to date with
// its settings, and the frames its plug-in draws taken into its live record.

#include <memory>
#include <span>

#include "render/frame/program/program_phases.h"
#include "media/capture/source_sound_board.h"
#include "model/state/model_queries.h"
#include "render/sources/plugin_frames/live_plugin_picture.h"
#include "render/sources/plugin_frames/performance_counter.h"
#include "render/sources/plugin_frames/plugin_source_step.h"
#include "render/sources/plugin_frames/values/plugin_source_values.h"

namespace tandra::clock {
namespace {

// What a plug-in source keeps with its runtime: dropping it lets go of its link and slots.
struct PluginRuntimePart final : render::SourceKindPart {
    std::unique_ptr<render::plugin_frames::PluginSourceState> state;
};

// The main canvas's frames per second; 60 without a main canvas (or with a rate of nothing).
double plugin_frame_rate(const ModelState& snapshot) {
    const Canvas* canvas = main_canvas(snapshot);
    if (canvas == nullptr || canvas->fps.num == 0 || canvas->fps.den == 0) {
        return 60;
    }
    return static_cast<double>(canvas->fps.num) / canvas->fps.den;
}

}  // namespace

void ProgramPhases::plugin_step(render::SourceStepCall& call, const ModelState& snapshot) {
    const Shared<Source>* source = snapshot.sources.find(call.source.id);
    if (source == nullptr || *source == nullptr) {
        return;
    }
    auto* part = dynamic_cast<PluginRuntimePart*>(call.runtime.plugin.get());
    if (part == nullptr) {
        auto made = std::make_unique<PluginRuntimePart>();
        part = made.get();
        call.runtime.plugin = std::move(made);
    }
    const render::PluginSourceValues values =
        render::plugin_source_values((*source)->props, snapshot);
    const render::LivePictureContext context{renderer_.device, *renderer_.health, limits_,
                                             renderer_.pipelines.tex.get(),
                                             renderer_.pipelines.linear.get()};
    render::plugin_frames::LivePluginPicture picture(context, call.live);
    const bool shown =
        call.sets.program.contains(call.source.id) || call.sets.kept_live.contains(call.source.id);
    const render::plugin_frames::PluginStepInput input{
        call.source.type_id, call.source.id, values.json, values.nodes, shown,
        plugin_frame_rate(snapshot), render::plugin_frames::performance_counter_ns(),
        renderer_.transport,
        limits_.max_texture_side.value_or(renderer_.device.limits().maxTextureDimension2D),
        // Like the other live sources' sound, the audio engine decides where it is heard.
        true,
        [](const Uuid& id, std::span<const float> samples) { push_source_sound(id, samples); }};
    render::plugin_frames::plugin_source_step(input, plugin_managers_,
                                              render::plugin_frames::process_plugin_manager(),
                                              part->state, picture);
}

}  // namespace tandra::clock
