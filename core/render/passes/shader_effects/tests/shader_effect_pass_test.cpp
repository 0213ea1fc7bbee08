#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/effects/shader_slots.h"
#include "model/effects/shader_template.h"
#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/shader_effects/shader_effect_pass.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::Rgba4;

constexpr uint32_t side = 4;

std::array<uint8_t, 4> input_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(200 - 30 * y),
            static_cast<uint8_t>(90 + 20 * x * y), static_cast<uint8_t>(255 - 30 * x)};
}

std::vector<ShaderParam> gain_param() {
    ShaderParam gain;
    gain.name = "gain";
    gain.kind = ShaderParamKind::float_;
    gain.label = "Gain";
    gain.default_value = Value(1.0);
    gain.min = 0.0;
    gain.max = 4.0;
    return {gain};
}

// The effect scales red by its "gain" setting.
std::string gain_source() {
    return build_shader_source(ShaderKind::effect, gain_param(),
                               "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
                               "    let c = image(uv);\n"
                               "    return vec4<f32>(c.r * params.gain, c.g, c.b, c.a);\n"
                               "}\n");
}

TEST(ShaderEffectPass, AnEffectRunsAsALayerFilterWithItsSettings) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, input_pixel);
    auto group = f.group_of(input);
    LayerFilterCaches caches;
    EffectPipelines pipelines;
    int resolved = 0;
    ShaderEffectRunner runner{
        f.passes,
        nullptr,
        caches,
        pipelines,
        gpu_effect_compiler(f.road.device, f.road.pipelines.shader_effects_layout.get()),
        {},
        1000};
    const std::vector<ShaderParam> params = gain_param();
    runner.resolve = [&](const Filter& filter, int64_t frame_ms) -> std::optional<ResolvedEffect> {
        ++resolved;
        EXPECT_EQ(frame_ms, 1000);  // the runner's clock, where a fade of a setting is read
        if (filter.props.values.empty()) {
            return std::nullopt;  // no shader picked
        }
        auto slots = shader_slots(params, [&](std::string_view name) -> std::optional<Value> {
            if (const Value* v = find_property(filter.props, name)) {
                return *v;
            }
            return std::nullopt;
        });
        return ResolvedEffect{gain_source(), slots};
    };
    LayerFilterBuilders builders;
    builders.shader_effect = shader_effect_hook(runner);

    Filter effect;
    effect.id.bytes[0] = 1;
    effect.type_id = "tandra.filter.shader";
    effect.props.values.emplace("gain", Value(0.5));
    Filter unpicked = effect;
    unpicked.id.bytes[0] = 2;
    unpicked.props.values.clear();
    const std::vector<Filter> filters = {unpicked, effect, effect};

    FilterChainResult result;
    auto back = f.run(
        [&](WGPUCommandEncoder encoder) {
            runner.encoder = encoder;
            result = apply_layer_filters(f.passes, encoder, caches, filters,
                                         {group.get(), side, side, 0, 0, 1}, builders);
        },
        [&] { return result.current ? result.current->texture : GpuPicture{}; });
    ASSERT_TRUE(result.current);
    EXPECT_EQ(result.current->texture->spec.label, "shader effect");
    EXPECT_EQ(resolved, 3);
    EXPECT_EQ(pipelines.size(), 1u);  // one text, compiled once
    EXPECT_TRUE(caches.effect_clocks.contains(effect.id));
    EXPECT_FALSE(caches.effect_clocks.contains(unpicked.id));
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            auto p = input_pixel(x, y);
            const double a = p[3] / 255.0;
            // Twice halved: the first run reads the straight input, the second its output.
            Rgba4 want{decode(p[0] / 255.0) * 0.25 * a, decode(p[1] / 255.0) * a,
                       decode(p[2] / 255.0) * a, a};
            testing::expect_pixel(back, x, y, want, 3);
        }
    }
}

}  // namespace
}  // namespace tandra::render
