#pragma once
// What is known of a theme where no theme document is at hand: its id, its appearance, whether it
// is one of the studio's built-in themes and the theme it was made from. A gallery item that is a
// theme carries it under "theme"; a theme package's manifest carries the `BasedOn` alone.

#include <concepts>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "answers/replies/pairing.h"
#include "base/error.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"

namespace tandra::bundle {

struct ThemeFacts {
    std::string id;
    std::string appearance;  // not checked here
    bool built_in = false;
    std::optional<BasedOn> based_on;
    friend bool operator==(const ThemeFacts&, const ThemeFacts&) = default;
};

template <std::same_as<ThemeFacts> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ThemeFacts", json::required("id", &Self::id),
                        json::required("appearance", &Self::appearance),
                        json::defaulted("built_in", &Self::built_in),
                        json::optional_defaulted("based_on", &Self::based_on));
}

// From JSON text: an object by member names (unknown ones skipped, a repeated one refused) or an
// array by position, "based_on" null or absent for none.
std::expected<ThemeFacts, json::ReadError> read_theme_facts(std::string_view text);
std::expected<BasedOn, json::ReadError> read_based_on(std::string_view text);

// Objects for the core's JSON values: "based_on" and "author" only when present.
Result<json::Value> theme_facts_value(const ThemeFacts& facts);
Result<json::Value> based_on_value(const BasedOn& based_on);

}  // namespace tandra::bundle
