#pragma once
// A short text that changes whenever the source of one of a filter list's shader filters
// changes, so that editing a shader file makes the filtered picture be drawn again.

#include <optional>
#include <span>
#include <string>

namespace tandra::render {

// A shader filter's source as its resolver hands it back: a text the resolver shares (a
// built-in shader) or one of its own (read from a file). The two hash apart even for equal text.
struct ResolvedShader {
    bool owned = false;
    std::string text;
    friend bool operator==(const ResolvedShader&, const ResolvedShader&) = default;
};

// One filter of a list, as much as the key reads: its kind and, for a shader filter with a
// shader reference, the resolved source.
struct KeyedFilter {
    std::string type_id;
    std::optional<ResolvedShader> shader;
};

// The fixed hash of one resolved source: its kind as a 64-bit word (0 shared, 1 own), its bytes,
// then one 0xFF byte.
uint64_t shader_source_hash(const ResolvedShader& shader);

// One "|" and the lower-case hexadecimal hash per shader filter with a reference, in list order;
// empty without one.
std::string shader_filters_key(std::span<const KeyedFilter> filters);

}  // namespace tandra::render
