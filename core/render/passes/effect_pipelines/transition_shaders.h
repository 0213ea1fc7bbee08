#pragma once
// Shader transitions on the card: the renderer's pack of ready-made transitions, looked up by id,
// and shader files the user chooses, looked up by path. Either is checked, wrapped into the
// studio's complete program and compiled once through the effect pipelines.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "model/effects/shader_header.h"
#include "model/effects/shader_template.h"
#include "render/passes/effect_pipelines/effect_pipelines.h"

namespace tandra::render {

// A user-level text wrapped into the complete program, with its settings in slot order.
struct WrappedShader {
    std::string text;
    std::vector<ShaderParam> params;
};

// Refuses texts that declare their own bindings or stages, and (unless `allow_loops`, as for the
// pack's converted texts) texts that loop without a fixed count; the error is the user's text.
Result<std::shared_ptr<const WrappedShader>> check_and_wrap_shader(ShaderKind kind,
                                                                   std::string_view text,
                                                                   bool allow_loops);

struct TransitionShader {
    SharedPipeline pipeline;
    std::shared_ptr<const WrappedShader> shader;
};

// The pack entry of exactly this id; "this Studio has no pack transition \"id\"" when there is
// none, the display name and the reason when it can't be checked or compiled.
Result<TransitionShader> pack_transition(EffectPipelines& pipelines,
                                         const EffectPipelineCompiler& compile,
                                         std::string_view id);

// Reads a shader file's text; the error is shown as it is.
using ShaderFileReader = std::function<Result<std::string>(const std::string& path)>;
Result<std::string> read_shader_file(const std::string& path);

// A user's shader file, named in messages by its file name (the whole path when it ends in none).
Result<TransitionShader> file_transition(EffectPipelines& pipelines,
                                         const EffectPipelineCompiler& compile,
                                         const std::string& path,
                                         const ShaderFileReader& read = read_shader_file);

}  // namespace tandra::render
