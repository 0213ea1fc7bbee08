#pragma once
// The passes of effect, shader and pack transitions for the transition draw: a built-in effect's
// block from its settings, a user's shader file or a pack transition compiled once through the
// effect pipelines and drawn with its settings' slots. The layer pack transitions look their
// shaders up here too. What this cannot answer (stinger frames, decoded pictures, planned scenes)
// is asked of the services behind it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records/transitions/transition_effect.h"
#include "render/card/shaders/transition_effects_program.h"
#include "render/composition/scenes/layer_pack_transitions.h"
#include "render/passes/effect_pipelines/effect_pipelines.h"
#include "render/passes/effect_pipelines/transition_shaders.h"
#include "render/passes/transitions/draw_transition.h"

namespace tandra::render {

// The built-in effects' block: the effect's number and the progress, its amount and softness,
// its angle in radians, count (at least 1), iris shape and the picture's aspect, the seconds since
// the switch as the glitch's seed, the picture's size in pixels.
TransitionEffect effect_transition_block(const EffectSettings& effect, double progress,
                                         uint32_t width, uint32_t height, double seconds);

// A shader or pack transition's block over both scene pictures (premultiplied, both present):
// size, time in seconds, progress, the whole pictures, and the settings' slots in the shader's
// order from `values`, each fitted to its setting or its default.
std::vector<uint8_t> shader_transition_block(const WrappedShader& shader, const PropertyMap& values,
                                             double progress, uint32_t width, uint32_t height,
                                             double seconds);

class TransitionEffectPasses final : public TransitionServices, public PackTransitions {
  public:
    TransitionEffectPasses(EffectPipelineCompiler compile, TransitionServices* rest = nullptr,
                           ShaderFileReader read = read_shader_file);

    std::optional<EffectPass> effect_pass(const RunningTransition& transition, double progress,
                                          uint32_t width, uint32_t height, int64_t now_ms) override;
    std::optional<GpuPicture> stinger_frame(std::string_view path) override {
        return rest_ ? rest_->stinger_frame(path) : std::nullopt;
    }
    std::optional<GpuPicture> decoded_picture(std::string_view path) override {
        return rest_ ? rest_->decoded_picture(path) : std::nullopt;
    }
    std::optional<SceneGroups> planned_scene(const RunningTransition& transition,
                                             const Uuid& from_scene, int64_t now_ms) override {
        return rest_ ? rest_->planned_scene(transition, from_scene, now_ms) : std::nullopt;
    }

    // A layer's pack transition with its settings' defaults.
    std::optional<PackTransition> find(std::string_view id) override;

    // Why shader and pack transitions were mixed like a fade, oldest first, each text once in a
    // row; taking empties the list.
    std::vector<std::string> take_failures() { return std::exchange(failures_, {}); }

    // The renderer's one map of effect pipelines and its compiler, for the layers' shader
    // effects to share.
    EffectPipelines& pipelines() { return pipelines_; }
    const EffectPipelineCompiler& compiler() const { return compile_; }

  private:
    // The shader a running transition plays: a pack's by its id, a file's read once for each
    // switch that plays it.
    Result<TransitionShader> shader_for(const RunningTransition& transition);
    void note_failure(const std::string& text);

    EffectPipelineCompiler compile_;
    TransitionServices* rest_;
    ShaderFileReader read_;
    EffectPipelines pipelines_;
    std::map<std::string, Result<TransitionShader>, std::less<>> packs_;
    std::map<std::pair<std::string, int64_t>, Result<TransitionShader>> files_;
    std::vector<std::string> failures_;
};

}  // namespace tandra::render
