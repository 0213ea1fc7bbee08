#include "render/passes/effect_pipelines/transition_shaders.h"

#include <filesystem>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "model/effects/pack_transition.h"
#include "render/passes/shader_check/check_shader.h"
#include "render/passes/shader_check/small_file.h"

namespace tandra::render {
namespace {

// The last component of the path when it is a file name, else the whole path.
std::string message_name(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return path;
    }
    return name;
}

Result<TransitionShader> compiled(EffectPipelines& pipelines, const EffectPipelineCompiler& compile,
                                  std::shared_ptr<const WrappedShader> shader,
                                  std::string_view name) {
    SharedPipeline pipeline = pipelines.get(shader->text, compile);
    if (!pipeline) {
        return fail(fmt::format("{}: the GPU refused this shader", name));
    }
    return TransitionShader{std::move(pipeline), std::move(shader)};
}

// The function `name` of the text, from "fn name(" to the "}" that closes it at the line start.
std::optional<std::pair<size_t, size_t>> function_span(const std::string& text,
                                                       std::string_view name) {
    const size_t start = text.find(fmt::format("fn {}(", name));
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const size_t close = text.find("\n}\n", start);
    if (close == std::string::npos) {
        return std::nullopt;
    }
    return std::pair(start, close + 3);
}

// The OpenGL ES back end (Dawn's, on llvmpipe among others) gives the second of two different
// textures handed to one helper function the first one's texels: a transition would then mix the
// outgoing picture with itself. The wrapped text's picture helpers are therefore given a copy for
// the incoming picture, so each helper only ever samples one texture. A text whose helpers are
// not found is left as it is.
std::string with_one_texture_per_helper(std::string text) {
    const auto straight = function_span(text, "tandra_straight");
    const auto picture = function_span(text, "tandra_picture");
    const std::string_view incoming_call = "tandra_picture(tandra_tex_b,";
    const size_t call = text.find(incoming_call);
    if (!straight || !picture || call == std::string::npos || straight->second > picture->first ||
        picture->second > call) {
        return text;
    }
    std::string straight_b = text.substr(straight->first, straight->second - straight->first);
    straight_b.replace(0, std::string_view("fn tandra_straight(").size(), "fn tandra_straight_b(");
    std::string picture_b = text.substr(picture->first, picture->second - picture->first);
    picture_b.replace(0, std::string_view("fn tandra_picture(").size(), "fn tandra_picture_b(");
    if (const size_t inner = picture_b.find("tandra_straight("); inner != std::string::npos) {
        picture_b.replace(inner, std::string_view("tandra_straight(").size(), "tandra_straight_b(");
    }
    text.replace(call, incoming_call.size(), "tandra_picture_b(tandra_tex_b,");
    text.insert(picture->second, "\n" + picture_b);
    text.insert(straight->second, "\n" + straight_b);
    return text;
}

}  // namespace

Result<std::shared_ptr<const WrappedShader>> check_and_wrap_shader(ShaderKind kind,
                                                                   std::string_view text,
                                                                   bool allow_loops) {
    const std::shared_ptr<const CheckedShader> checked = TRY(check_shader(kind, text, allow_loops));
    auto wrapped = std::make_shared<WrappedShader>();
    wrapped->text = checked->source;
    if (kind == ShaderKind::transition) {
        wrapped->text = with_one_texture_per_helper(std::move(wrapped->text));
    }
    wrapped->params = checked->header.params;
    return std::shared_ptr<const WrappedShader>(std::move(wrapped));
}

Result<TransitionShader> pack_transition(EffectPipelines& pipelines,
                                         const EffectPipelineCompiler& compile,
                                         std::string_view id) {
    const std::optional<PackTransition> entry = pack_transition_by_id(id);
    if (!entry) {
        return fail(fmt::format("this Studio has no pack transition \"{}\"", id));
    }
    auto shader = check_and_wrap_shader(ShaderKind::transition, entry->source, true);
    if (!shader) {
        return fail(fmt::format("{}: {}", entry->name, shader.error().message));
    }
    return compiled(pipelines, compile, std::move(*shader), entry->name);
}

Result<std::string> read_shader_file(const std::string& path) {
    auto text = read_small_regular_file(path, shader_file_limit);
    if (!text) {
        return fail(fmt::format("can't read the shader file {}: {}", path, text.error().message));
    }
    return text;
}

Result<TransitionShader> file_transition(EffectPipelines& pipelines,
                                         const EffectPipelineCompiler& compile,
                                         const std::string& path, const ShaderFileReader& read) {
    const std::string name = message_name(path);
    const std::string text = TRY(read ? read(path) : read_shader_file(path));
    auto shader = check_and_wrap_shader(ShaderKind::transition, text, false);
    if (!shader) {
        return fail(fmt::format("{}: {}", name, shader.error().message));
    }
    return compiled(pipelines, compile, std::move(*shader), name);
}

}  // namespace tandra::render
