#include "render/passes/effect_pipelines/transition_effect_passes.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "base/saturate.h"
#include "model/effects/shader_values.h"
#include "render/common/renderer_rules/renderer_rules.h"

namespace tandra::render {
namespace {

// Both caches hold few entries: a collection names a handful of shader transitions.
constexpr size_t shaders_kept = 16;

double seconds_since(int64_t start_ms, int64_t now_ms) {
    return std::max<double>(static_cast<double>(saturating_sub(now_ms, start_ms)), 0.0) / 1000.0;
}

}  // namespace

TransitionEffect effect_transition_block(const EffectSettings& effect, double progress,
                                         uint32_t width, uint32_t height, double seconds) {
    const float w = static_cast<float>(std::max(width, 1u));
    const float h = static_cast<float>(std::max(height, 1u));
    TransitionEffect block;
    block.a = {static_cast<float>(effect.effect), static_cast<float>(progress),
               static_cast<float>(effect.amount), static_cast<float>(effect.softness)};
    block.b = {static_cast<float>(effect.angle * std::numbers::pi / 180.0),
               static_cast<float>(std::max<uint32_t>(effect.count, 1)),
               static_cast<float>(effect.shape), w / h};
    block.c = {0, static_cast<float>(seconds), w, h};
    return block;
}

std::vector<uint8_t> shader_transition_block(const WrappedShader& shader, const PropertyMap& values,
                                             double progress, uint32_t width, uint32_t height,
                                             double seconds) {
    // A transition's settings have no fades of their own: they are read as stored.
    const std::vector<ShaderSlot> slots = shader_slots(shader.params, [&](std::string_view name) {
        return property_value_as_stored(values, name);
    });
    ShaderPassValues pass;
    pass.size = {std::max(width, 1u), std::max(height, 1u)};
    pass.time_s = static_cast<float>(seconds);
    pass.progress = progress;
    pass.input_alpha = 1;  // scene pictures are premultiplied
    pass.side_mode = 0;
    return shader_pass_block(pass, slots);
}

TransitionEffectPasses::TransitionEffectPasses(EffectPipelineCompiler compile,
                                               TransitionServices* rest, ShaderFileReader read)
    : compile_(std::move(compile)), rest_(rest), read_(std::move(read)) {}

void TransitionEffectPasses::note_failure(const std::string& text) {
    if (failures_.empty() || failures_.back() != text) {
        failures_.push_back(text);
    }
}

Result<TransitionShader> TransitionEffectPasses::shader_for(const RunningTransition& transition) {
    const std::string& name = transition.kind.shader;
    if (transition.kind.name == "pack") {
        if (const auto kept = packs_.find(name); kept != packs_.end()) {
            return kept->second;
        }
        if (packs_.size() >= shaders_kept) {
            packs_.clear();
        }
        return packs_.emplace(name, pack_transition(pipelines_, compile_, name)).first->second;
    }
    const auto key = std::pair(name, transition.start_ms);
    if (const auto kept = files_.find(key); kept != files_.end()) {
        return kept->second;
    }
    if (files_.size() >= shaders_kept) {
        files_.clear();
    }
    return files_.emplace(key, file_transition(pipelines_, compile_, name, read_)).first->second;
}

std::optional<EffectPass> TransitionEffectPasses::effect_pass(const RunningTransition& transition,
                                                              double progress, uint32_t width,
                                                              uint32_t height, int64_t now_ms) {
    const std::string& kind = transition.kind.name;
    const double seconds = seconds_since(transition.start_ms, now_ms);
    if (kind == "effect") {
        return builtin_effect_pass(
            effect_transition_block(transition.kind.effect, progress, width, height, seconds));
    }
    if (kind != "shader" && kind != "pack") {
        return std::nullopt;
    }
    Result<TransitionShader> shader = shader_for(transition);
    if (!shader) {
        note_failure(shader.error().message);
        return std::nullopt;
    }
    EffectPass pass;
    pass.pipeline = shader->pipeline->get();
    pass.shader_layout = true;
    pass.block = shader_transition_block(*shader->shader, transition.kind.shader_settings, progress,
                                         width, height, seconds);
    return pass;
}

std::optional<PackTransition> TransitionEffectPasses::find(std::string_view id) {
    RunningTransition asked;
    asked.kind.name = "pack";
    asked.kind.shader = std::string(id);
    Result<TransitionShader> shader = shader_for(asked);
    if (!shader) {
        return std::nullopt;
    }
    return PackTransition{
        shader->pipeline->get(),
        shader_slots(shader->shader->params, [](std::string_view) { return std::nullopt; })};
}

}  // namespace tandra::render
