#include "render/passes/layer_chain_hook/shader_filter_effects.h"

#include "model/effects/shader_header.h"
#include "model/effects/shader_template.h"
#include "model/effects/shader_values.h"
#include "render/common/renderer_rules/renderer_rules.h"
#include "render/passes/filter_params/shader_sources.h"

namespace tandra::render {

std::optional<ResolvedEffect> resolve_filter_effect(const Filter& filter, int64_t frame_ms) {
    const std::optional<ResolvedShader> shader = resolve_filter_shader(filter);
    // A text of the resolver's own says why there is no shader; it is no program.
    if (!shader || shader->owned()) {
        return std::nullopt;
    }
    Result<ShaderHeader> header = parse_shader_params(shader->text());
    if (!header) {
        return std::nullopt;
    }
    std::vector<ShaderSlot> slots = shader_slots(
        header->params, [&filter, frame_ms](std::string_view name) -> std::optional<Value> {
            return property_value_at_frame_time(filter, frame_ms, name);
        });
    return ResolvedEffect{build_shader_source(ShaderKind::effect, header->params, shader->text()),
                          std::move(slots)};
}

}  // namespace tandra::render
