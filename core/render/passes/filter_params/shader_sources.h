#pragma once
// The source text of a shader filter: a built-in effect named by its "shader" setting, or the
// file its "file" setting names when the setting is "file". Files are read once and read again
// when their modification time or size changes, so editing a shader file changes the text the
// keys of its filtered pictures are made from. The reading is never done by the frame: a file is
// read on a thread of its own (a regular file of at most 1 MiB, opened without waiting) and its
// text is shared by every filter naming it, uncopied.

#include <chrono>
#include <optional>
#include <string>

#include "model/records/sources/filter.h"
#include "render/passes/filter_keys/shader_filters_key.h"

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
// saying so, which keys apart from any shader's text. A file not read yet, or changed since, is
// asked for and its text picked up by a later call: until then a changed file gives the text it
// had, a new one "the shader file <path> is being read". A file that is not a regular file or
// is larger than 1 MiB gives "the shader file <path> can't be used: <why>", also written once to
// standard error.
ResolvedShader resolve_shader_source(const ShaderSourceRef& ref);

// Waits up to `wait` until every file read asked for so far is done; false when some still ran
// (for tests and callers outside a frame; a frame never waits).
bool wait_for_shader_file_reads(std::chrono::milliseconds wait);

// Both steps; none where `shader_source_ref` gives none.
std::optional<ResolvedShader> resolve_filter_shader(const Filter& filter);

}  // namespace tandra::render
