#include "render/passes/shader_check/check_shader.h"

#include <fmt/format.h>

#include "render/passes/shader_check/shader_scan.h"
#include "render/passes/shader_check/shader_text_key.h"

namespace tandra::render {

ShaderVerdict ShaderCheck::check(ShaderKind kind, std::string_view text, bool allow_loops) {
    const Key key{effect_text_key(text), kind, allow_loops};
    {
        std::lock_guard lock(mutex_);
        if (auto found = cache_.find(key); found != cache_.end()) {
            return found->second;
        }
    }
    bool keep = true;
    ShaderVerdict verdict = verdict_of(kind, text, allow_loops, keep);
    if (keep) {
        std::lock_guard lock(mutex_);
        if (cache_.size() > shader_check_cache_limit) {
            cache_.clear();
        }
        cache_.insert_or_assign(key, verdict);
    }
    return verdict;
}

size_t ShaderCheck::cached() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

ShaderVerdict ShaderCheck::verdict_of(ShaderKind kind, std::string_view text, bool allow_loops,
                                      bool& keep) {
    if (auto refused = scan_shader_text(text, allow_loops)) {
        return fail(std::move(*refused));
    }
    ShaderHeader header = TRY(parse_shader_params(text));
    if (auto missing = missing_entry_function(kind, text)) {
        return fail(std::move(*missing));
    }
    auto checked = std::make_shared<CheckedShader>();
    checked->source = build_shader_source(kind, header.params, text);
    const size_t offset = shader_body_line_offset(kind, header.params);
    const WgslVerdict compiled = device_.compile(checked->source);
    switch (compiled.outcome) {
        case WgslVerdict::Outcome::Unavailable:
            keep = false;
            return fail(compiled.text);
        case WgslVerdict::Outcome::Refused:
            if (compiled.line > offset) {
                return fail(fmt::format("line {}: {}", compiled.line - offset, compiled.text));
            }
            if (compiled.line > 0) {
                return fail(
                    fmt::format("{} (in what Studio adds around the shader: a setting's "
                                "name may clash with one of Studio's)",
                                compiled.text));
            }
            return fail(compiled.text.empty() ? std::string("the shader doesn't check out")
                                              : compiled.text);
        case WgslVerdict::Outcome::Compiled:
            break;
    }
    checked->header = std::move(header);
    return std::shared_ptr<const CheckedShader>(std::move(checked));
}

ShaderVerdict check_shader(ShaderKind kind, std::string_view text, bool allow_loops) {
    static ShaderCheck check(shader_check_device());
    return check.check(kind, text, allow_loops);
}

}  // namespace tandra::render
