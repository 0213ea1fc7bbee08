#pragma once
// What conditions, steps and triggers share as entries of a rule: each is a JSON object whose
// text "kind" names one of the known kinds of its family, or a kind this build does not know,
// which is kept as the whole object so a later version's entry survives a load and a save.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra {

inline constexpr std::string_view needs_kind_text = "a condition, step or trigger needs a kind";
inline constexpr std::string_view not_flag_text = "not must be true or false";

// Whether the entry's kind is one the family `Known` (an internally tagged description of the
// known kinds) has: an object holding only that kind fails with "unknown variant" exactly when
// it has none. Deciding on the kind alone means an error inside the members of a known kind,
// even an unknown value of a nested enumeration, never makes the entry unknown. An entry that is
// not an object with a text "kind" is the needs-kind error. The probe is read into an `Into`:
// `Known` itself, or the entry's own variant whose first alternatives are the known kinds.
// The probe stands where the entry does, so it takes its level from the same `allowance`.
template <typename Known, typename Into = Known>
json::Read<bool> entry_kind_known(const json::Value& entry, int allowance = json::max_nesting) {
    const json::Value* kind = entry.find("kind");
    if (kind == nullptr || !kind->is_string()) {
        return std::unexpected(json::ReadError{std::string(needs_kind_text)});
    }
    json::Object probe;
    probe.emplace("kind", *kind);
    Into scratch;
    json::Read<void> probed = json::read_nested_value_into<Known>(json::Value(std::move(probe)), scratch,
                                              allowance);
    return probed || !probed.error().message.starts_with("unknown variant");
}

// The position of a kind's tag among `tags`, for the family readers: a tag that is not a text is
// "invalid type", an unknown one is "unknown variant" listing every known tag.
template <typename Tags>
json::Read<size_t> read_kind_tag(const json::Value& tag, const Tags& tags) {
    const std::string* text = tag.if_string();
    if (text == nullptr) {
        return std::unexpected(json::wrong_kind_error(json::Found::of(tag), "variant identifier"));
    }
    std::optional<size_t> index = json::find_word(tags, *text);
    if (!index) {
        return std::unexpected(json::unknown_name_error(*text, tags));
    }
    return *index;
}

// The tag of a known kind, empty for the unknown one (the last alternative).
template <typename Tags, typename Entry>
std::string_view kind_tag(const Entry& entry, const Tags& tags) {
    return entry.index() < std::size(tags) ? tags[entry.index()] : std::string_view();
}

// An entry written as {"kind": tag, members...}, or an entry of unknown kind as the object it
// was read from. `with_members(write)` calls write once with the members the kind saves.
template <typename Unknown, typename Variant, typename WithMembers>
Result<void> write_kind_entry_compact(json::CompactWriter& w, const Variant& entry,
                                      std::string_view tag, WithMembers&& with_members) {
    if (const auto* unknown = std::get_if<Unknown>(&entry)) {
        return json::write_raw_compact(w, unknown->object);
    }
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    json::write_key(w, "kind", first);
    json::append_string(w.out(), tag);
    TRY(with_members([&](const auto& members) {
        return json::write_members_compact(w, members, first);
    }));
    w.out() += '}';
    w.leave();
    return {};
}

template <typename Unknown, typename Variant, typename WithMembers>
Result<json::Value> write_kind_entry_document(json::DocWriter& w, const Variant& entry,
                                              std::string_view tag, WithMembers&& with_members) {
    if (const auto* unknown = std::get_if<Unknown>(&entry)) {
        return json::write_raw_document(w, unknown->object);
    }
    TRY(w.enter());
    json::Object out;
    out.insert_or_assign("kind", json::Value(tag));
    TRY(with_members([&](const auto& members) {
        return json::write_members_document(w, members, out);
    }));
    w.leave();
    return json::Value(std::move(out));
}

// The variant of kinds `Wide` without its last alternative, the unknown one.
template <typename Wide, size_t... I>
auto known_alternatives_of(std::index_sequence<I...>)
    -> std::variant<std::variant_alternative_t<I, Wide>...>;
template <typename Wide>
using KnownAlternatives = decltype(known_alternatives_of<Wide>(
    std::make_index_sequence<std::variant_size_v<Wide> - 1>{}));

}  // namespace tandra
