#pragma once
// What conditions, steps and triggers share as entries of a rule: each is a JSON object whose
// text "kind" names one of the known kinds of its family, or a kind this build does not know,
// which is kept as the whole object so a later version's entry survives a load and a save.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "json/json.h"

namespace tandra {

inline constexpr std::string_view needs_kind_text = "a condition, step or trigger needs a kind";
inline constexpr std::string_view not_flag_text = "not must be true or false";

// Whether the entry's kind is one the family `Known` (an internally tagged description of the
// known kinds) has: an object holding only that kind fails with "unknown variant" exactly when
// it has none. Deciding on the kind alone means an error inside the members of a known kind,
// even an unknown value of a nested enumeration, never makes the entry unknown. An entry that is
// not an object with a text "kind" is the needs-kind error.
template <typename Known>
json::Read<bool> entry_kind_known(const json::Value& entry) {
    const json::Value* kind = entry.find("kind");
    if (kind == nullptr || !kind->is_string()) {
        return std::unexpected(json::ReadError{std::string(needs_kind_text)});
    }
    json::Object probe;
    probe.emplace("kind", *kind);
    auto probed = json::read_value<Known>(json::Value(std::move(probe)));
    return probed || !probed.error().message.starts_with("unknown variant");
}

// The same alternative of the wider variant `Out`, whose first alternatives are those of
// `Known` in the same order.
template <typename Out, typename Known>
Out widen_known(Known&& known) {
    using KnownVariant = json::VariantOf<std::remove_cvref_t<Known>>;
    Out out;
    json::for_each_index<std::variant_size_v<KnownVariant>>(
        [&]<size_t I>(std::integral_constant<size_t, I>) {
            if (known.index() != I) {
                return true;
            }
            out.template emplace<I>(std::move(std::get<I>(static_cast<KnownVariant&>(known))));
            return false;
        });
    return out;
}

// The variant of kinds `Wide` without its last alternative, the unknown one.
template <typename Wide, size_t... I>
auto known_alternatives_of(std::index_sequence<I...>)
    -> std::variant<std::variant_alternative_t<I, Wide>...>;
template <typename Wide>
using KnownAlternatives = decltype(known_alternatives_of<Wide>(
    std::make_index_sequence<std::variant_size_v<Wide> - 1>{}));

}  // namespace tandra
