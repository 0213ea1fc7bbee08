#pragma once
// User-visible names: the validated `Name`, why a text is refused, and the `NameKey` by which
// names are compared.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>

namespace tandra {

// Counted in Unicode scalar values, after normalisation and trimming.
inline constexpr size_t max_name_length = 256;

enum class NameError : uint8_t { Empty, TooLong, ControlChar };

// The display text of the refusal, e.g. "a name can't be empty".
std::string_view name_error_text(NameError error);

// A validated display name: NFC, no White_Space at either end, 1 to `max_name_length`
// characters, no C0 or C1 control character. The text is shared and immutable, so copies are
// cheap and copies of a record share their names.
class Name {
  public:
    // The empty placeholder, which parse_name never gives. The record reader builds a record
    // before it fills it, so a record holding a Name needs one; it is held only by a record
    // being read (replaced by the name read, or the read fails) or by a field not filled yet.
    // parse_name stays the only way to make a checked name.
    Name();

    // Copy only: a moved-from Name would hold no text, and every Name must hold a valid one.
    Name(const Name&) = default;
    Name& operator=(const Name&) = default;

    std::string_view text() const { return *text_; }

    friend bool operator==(const Name& a, const Name& b) {
        return a.text_ == b.text_ || a.text() == b.text();
    }
    friend std::strong_ordering operator<=>(const Name& a, const Name& b) {
        return a.text() <=> b.text();
    }

  private:
    explicit Name(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    friend std::expected<Name, NameError> parse_name(std::string_view text);

    std::shared_ptr<const std::string> text_;
};

// The only way to make a Name. Invalid UTF-8 reads as U+FFFD, so every Name is valid UTF-8.
std::expected<Name, NameError> parse_name(std::string_view text);

// The key under which names are unique and aliases are found; never shown. Keys are equal when
// the names differ only in letter case (full case folding), in Unicode composition or in white
// space at either end. Ordered by bytes, the shorter first on a common prefix.
class NameKey {
  public:
    // Copy only, like Name, so that a moved-from key still compares as what it was.
    NameKey(const NameKey&) = default;
    NameKey& operator=(const NameKey&) = default;

    std::string_view bytes() const { return *bytes_; }

    friend bool operator==(const NameKey& a, const NameKey& b) {
        return a.bytes_ == b.bytes_ || a.bytes() == b.bytes();
    }
    // string_view compares as memcmp does, bytes unsigned.
    friend std::strong_ordering operator<=>(const NameKey& a, const NameKey& b) {
        return a.bytes() <=> b.bytes();
    }

  private:
    explicit NameKey(std::string bytes)
        : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
    friend NameKey name_key(std::string_view text);

    std::shared_ptr<const std::string> bytes_;
};

// Never fails; takes stored names and raw texts being looked up alike.
NameKey name_key(std::string_view text);
NameKey name_key(const Name& name);

// Whether `candidate` is taken by one of `names` (texts or Names). It compares name keys, the one
// test of uniqueness used everywhere: a coarser or finer test here would hand out names that the
// edit bus then refuses ("STRASSE" beside "Straße"), or refuse names it would accept.
template <std::ranges::input_range Names>
requires requires(std::ranges::range_reference_t<Names> name) {
    name_key(name);
}
bool name_collides(Names&& names, std::string_view candidate) {
    const NameKey key = name_key(candidate);
    for (auto&& name : names) {
        if (name_key(name) == key) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
