// The WGSL template around a custom shader: the pieces whose text the renderer and the user's
// code rely on, their order, and where the user's lines land.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/effects/shader_header.h"
#include "model/effects/shader_template.h"

namespace tandra {
namespace {

std::vector<ShaderParam> params_of(std::string_view header) {
    Result<ShaderHeader> read = parse_shader_params(header);
    EXPECT_TRUE(read) << read.error().message;
    return read ? read->params : std::vector<ShaderParam>{};
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        lines.emplace_back(text.substr(start, end - start));
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// The lines from the one equal to `first` through the one equal to `last`.
std::string block(std::string_view text, std::string_view first, std::string_view last) {
    const size_t start = text.find(first);
    if (start == std::string_view::npos) {
        return "<no " + std::string(first) + ">";
    }
    const size_t end = text.find(last, start);
    if (end == std::string_view::npos) {
        return "<no " + std::string(last) + ">";
    }
    return std::string(text.substr(start, end + last.size() - start));
}

constexpr std::string_view mixed_header =
    "//@ param speed: float = 1\n"
    "//@ param count: int = 3\n"
    "//@ param on: bool = true\n"
    "//@ param tint: color = #ffffff\n";

constexpr std::string_view effect_code =
    "//@ param speed: float = 1\n"
    "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
    "    return image(uv);\n"
    "}\n";

TEST(ShaderTemplate, ParamsStructHasOneMemberPerSettingInHeaderOrder) {
    const std::string source = build_shader_source(ShaderKind::effect, params_of(mixed_header), "");
    EXPECT_EQ(block(source, "struct TandraParams {", "var<private> params: TandraParams;"),
              "struct TandraParams {\n"
              "    speed: f32,\n"
              "    count: i32,\n"
              "    on: bool,\n"
              "    tint: vec4<f32>,\n"
              "}\n"
              "\n"
              "var<private> params: TandraParams;");
    EXPECT_NE(source.find("    p: array<vec4<f32>, 4>,\n"), std::string::npos);
}

TEST(ShaderTemplate, LoadFillsContextThenEachSettingFromItsSlot) {
    const std::string source = build_shader_source(ShaderKind::effect, params_of(mixed_header), "");
    EXPECT_EQ(block(source, "fn tandra_load() {", "// ---- the shader ----\n"),
              "fn tandra_load() {\n"
              "    ctx.size = tandra_u.a.xy;\n"
              "    ctx.pixel = tandra_u.a.zw;\n"
              "    ctx.time = tandra_u.b.x;\n"
              "    ctx.progress = tandra_u.b.y;\n"
              "    ctx.inner = tandra_u.c;\n"
              "    params.speed = tandra_u.p[0].x;\n"
              "    params.count = i32(round(tandra_u.p[1].x));\n"
              "    params.on = tandra_u.p[2].x > 0.5;\n"
              "    params.tint = tandra_u.p[3];\n"
              "}\n"
              "// ---- the shader ----\n");
}

TEST(ShaderTemplate, NoSettingsGiveOneSlotAndAPlaceholderMember) {
    const std::string source = build_shader_source(ShaderKind::effect, {}, "");
    EXPECT_EQ(block(source, "struct TandraParams {", "}\n"),
              "struct TandraParams {\n"
              "    _none: f32,\n"
              "}\n");
    EXPECT_NE(source.find("    p: array<vec4<f32>, 1>,\n"), std::string::npos);
    EXPECT_EQ(source.find("TANDRA_SLOTS"), std::string::npos);
    EXPECT_EQ(source.find("params._none"), std::string::npos);
}

TEST(ShaderTemplate, SlotCountIsWrittenInDecimal) {
    std::string header;
    for (int i = 0; i < 32; ++i) {
        header += "//@ param p" + std::to_string(i) + ": float = 0\n";
    }
    const std::string source = build_shader_source(ShaderKind::effect, params_of(header), "");
    EXPECT_NE(source.find("    p: array<vec4<f32>, 32>,\n"), std::string::npos);
    EXPECT_NE(source.find("    params.p31 = tandra_u.p[31].x;\n"), std::string::npos);
}

TEST(ShaderTemplate, PreambleDeclaresUniformsContextAndBindings) {
    const std::string source = build_shader_source(ShaderKind::transition, {}, "");
    EXPECT_EQ(block(source, "struct TandraUniforms {", "}"),
              "struct TandraUniforms {\n"
              "    a: vec4<f32>,\n"
              "    b: vec4<f32>,\n"
              "    c: vec4<f32>,\n"
              "    p: array<vec4<f32>, 1>,\n"
              "}");
    EXPECT_EQ(block(source, "struct TandraCtx {", "}"),
              "struct TandraCtx {\n"
              "    size: vec2<f32>,\n"
              "    pixel: vec2<f32>,\n"
              "    time: f32,\n"
              "    progress: f32,\n"
              "    inner: vec4<f32>,\n"
              "}");
    EXPECT_EQ(block(source, "@group(0) @binding(0)", "var<private> ctx: TandraCtx;"),
              "@group(0) @binding(0) var tandra_tex: texture_2d<f32>;\n"
              "@group(0) @binding(1) var tandra_samp: sampler;\n"
              "@group(1) @binding(0) var<uniform> tandra_u: TandraUniforms;\n"
              "@group(2) @binding(0) var tandra_tex_b: texture_2d<f32>;\n"
              "@group(2) @binding(1) var tandra_samp_b: sampler;\n"
              "\n"
              "var<private> ctx: TandraCtx;");
    // Declared in this order, before the samplers of the pictures.
    const std::vector<std::string_view> order = {
        "struct TandraUniforms",
        "struct TandraCtx",
        "@group(0) @binding(0)",
        "var<private> ctx",
        "struct TandraVsOut",
        "fn tandra_vs(",
        "fn to_srgb(",
        "fn to_linear(",
        "fn luma(",
        "fn tandra_straight(",
        "fn tandra_picture(",
        "fn from_image(",
        "fn to_image(",
        "struct TandraParams",
        "fn tandra_load(",
        "// ---- the shader ----",
        "// ---- Studio ----",
        "fn tandra_fs(",
    };
    size_t at = 0;
    for (std::string_view piece : order) {
        const size_t found = source.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " missing or out of order";
        at = found;
    }
}

TEST(ShaderTemplate, EffectsSampleOnePictureAndCallEffect) {
    const std::string source = build_shader_source(ShaderKind::effect, {}, effect_code);
    EXPECT_NE(source.find("fn image(uv: vec2<f32>) -> vec4<f32> {\n"
                          "    return tandra_straight(tandra_tex, tandra_samp, uv);\n"
                          "}\n"),
              std::string::npos);
    EXPECT_NE(source.find("    let o = effect(v.uv);\n"), std::string::npos);
    EXPECT_EQ(source.find("from_image"), std::string::npos);
    EXPECT_EQ(source.find("transition("), std::string::npos);
}

TEST(ShaderTemplate, TransitionsSampleBothPicturesAndCallTransition) {
    const std::string source = build_shader_source(ShaderKind::transition, {}, "");
    EXPECT_NE(source.find("fn from_image(uv: vec2<f32>) -> vec4<f32> {"), std::string::npos);
    EXPECT_NE(source.find("fn to_image(uv: vec2<f32>) -> vec4<f32> {"), std::string::npos);
    EXPECT_NE(source.find("tandra_picture(tandra_tex_b, tandra_samp_b, uv, tandra_u.b.w > 1.5)"),
              std::string::npos);
    EXPECT_NE(source.find("    let o = transition(v.uv);\n"), std::string::npos);
    EXPECT_EQ(source.find("fn image("), std::string::npos);
    EXPECT_EQ(source.find("effect("), std::string::npos);
}

TEST(ShaderTemplate, UserCodeFollowsTheMarkerExactlyAndPrecedesTheEntry) {
    for (const ShaderKind kind : {ShaderKind::effect, ShaderKind::transition}) {
        const std::string source = build_shader_source(kind, {}, effect_code);
        const std::string marked = "// ---- the shader ----\n" + std::string(effect_code) +
                                   "// ---- Studio ----\n@fragment\n";
        EXPECT_NE(source.find(marked), std::string::npos);
        EXPECT_TRUE(source.ends_with("}\n"));
    }
}

TEST(ShaderTemplate, CodeWithoutAFinalLineBreakStillLeavesTheEntryItsOwnLine) {
    const std::string source = build_shader_source(
        ShaderKind::effect, {}, "fn effect(uv: vec2<f32>) -> vec4<f32> {}\r\n// end");
    EXPECT_NE(source.find("{}\r\n// end\n// ---- Studio ----\n"), std::string::npos);
    const std::string empty = build_shader_source(ShaderKind::effect, {}, "");
    EXPECT_NE(empty.find("// ---- the shader ----\n// ---- Studio ----\n"), std::string::npos);
}

TEST(ShaderTemplate, BodyLineOffsetMapsCompilerLinesToTheUsersLines) {
    const std::vector<std::string_view> headers = {"", mixed_header};
    for (const ShaderKind kind : {ShaderKind::effect, ShaderKind::transition}) {
        for (const std::string_view header : headers) {
            const std::vector<ShaderParam> params = params_of(header);
            const std::vector<std::string> lines =
                lines_of(build_shader_source(kind, params, effect_code));
            const size_t offset = shader_body_line_offset(kind, params);
            ASSERT_LT(offset + 1, lines.size());
            // Line L of the whole text (counted from 1) is line L - offset of the user's.
            EXPECT_EQ(lines[offset - 1], "// ---- the shader ----");
            EXPECT_EQ(lines[offset + 0], "//@ param speed: float = 1");
            EXPECT_EQ(lines[offset + 1], "fn effect(uv: vec2<f32>) -> vec4<f32> {");
        }
    }
    EXPECT_EQ(shader_body_line_offset(ShaderKind::effect, params_of(mixed_header)),
              shader_body_line_offset(ShaderKind::effect, {}) + 4 + 4 - 1);
}

TEST(ShaderTemplate, EntryReturnsPremultipliedOutput) {
    const std::string effect = build_shader_source(ShaderKind::effect, {}, "");
    EXPECT_EQ(block(effect, "// ---- Studio ----", "}\n"),
              "// ---- Studio ----\n"
              "@fragment\n"
              "fn tandra_fs(v: TandraVsOut) -> @location(0) vec4<f32> {\n"
              "    tandra_load();\n"
              "    let o = effect(v.uv);\n"
              "    let a = clamp(o.a, 0.0, 1.0);\n"
              "    return vec4<f32>(clamp(o.rgb, vec3<f32>(0.0), vec3<f32>(1.0)) * a, a);\n"
              "}\n");
    const std::string transition = build_shader_source(ShaderKind::transition, {}, "");
    EXPECT_EQ(block(transition, "// ---- Studio ----", "\n}\n"),
              "// ---- Studio ----\n"
              "@fragment\n"
              "fn tandra_fs(v: TandraVsOut) -> @location(0) vec4<f32> {\n"
              "    tandra_load();\n"
              "    let o = transition(v.uv);\n"
              "    let a = clamp(o.a, 0.0, 1.0);\n"
              "    if (tandra_u.b.w > 0.5) {\n"
              "        return vec4<f32>(clamp(o.rgb, vec3<f32>(0.0), vec3<f32>(a)), a);\n"
              "    }\n"
              "    return vec4<f32>(clamp(o.rgb, vec3<f32>(0.0), vec3<f32>(1.0)) * a, a);\n"
              "}\n");
}

}  // namespace
}  // namespace tandra
