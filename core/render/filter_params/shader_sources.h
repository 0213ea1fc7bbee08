#pragma once
// The source text of a shader filter: a built-in effect named by its "shader" setting, or the
// file its "file" setting names when the setting is "file". Files are read once and read again
// when their modification time changes, so editing a shader file changes the text the keys of
// its filtered pictures are made from.

#include <optional>
#include <string>

#include "model/records/sources/filter.h"
#include "render/filter_keys/shader_filters_key.h"

namespace tandra::render {

// What a shader filter's settings point at: a built-in effect's key, or a file's path.
struct ShaderSourceRef {
    bool file = false;
    std::string name;  // the built-in key, or the path
};

// None for another kind of filter, and for a shader filter set to "file" without a path.
std::optional<ShaderSourceRef> shader_source_ref(const Filter& filter);

// The text the reference names, shared by every filter that names it (built in, or the file's
// text as last read); an unknown built-in or a file that cannot be read gives a text of its own
// saying so, which keys apart from any shader's text.
ResolvedShader resolve_shader_source(const ShaderSourceRef& ref);

// Both steps; none where `shader_source_ref` gives none.
std::optional<ResolvedShader> resolve_filter_shader(const Filter& filter);

}  // namespace tandra::render
