#pragma once
// A short text that changes whenever the source of one of a filter list's shader filters
// changes, so that editing a shader file makes the filtered picture be drawn again.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tandra::render {

// A shader filter's source as its resolver hands it back: a shader's text the resolver shares
// (a built-in shader, or a file's text as last read) or a text of its own saying why there is
// none. The two hash apart even for equal text. The text is held shared and never copied: every
// filter naming one file holds the one text read of it, and its hash is worked out once, when
// it is made.
class ResolvedShader {
  public:
    ResolvedShader() : ResolvedShader(false, std::string()) {}
    ResolvedShader(bool owned, std::string text);
    // A null text counts as empty.
    ResolvedShader(bool owned, std::shared_ptr<const std::string> text);

    bool owned() const { return owned_; }
    const std::string& text() const { return *text_; }
    // shader_source_hash's value.
    uint64_t hash() const { return hash_; }

    // The same kind and bytes (one shared text compares at once).
    friend bool operator==(const ResolvedShader& a, const ResolvedShader& b) {
        return a.owned_ == b.owned_ && a.hash_ == b.hash_ &&
               (a.text_ == b.text_ || *a.text_ == *b.text_);
    }

  private:
    bool owned_ = false;
    std::shared_ptr<const std::string> text_;  // never null
    uint64_t hash_ = 0;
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
