#pragma once
// The triggers that react to the audience and to the stream's information: chat events, and a
// change of the stream's title or category. How texts, phrases and categories are matched is the
// engine's business; these records keep what the user chose.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// A stream category as the platforms name it.
struct CategoryRef {
    std::string slug;
    std::string name;
    friend bool operator==(const CategoryRef&, const CategoryRef&) = default;
};
template <std::same_as<CategoryRef> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CategoryRef", json::required("slug", &Self::slug),
                        json::required("name", &Self::name));
}

// Without `to`, any change of category.
struct TriggerCategoryChanged {
    std::optional<CategoryRef> to;
    friend bool operator==(const TriggerCategoryChanged&, const TriggerCategoryChanged&) = default;
};
template <std::same_as<TriggerCategoryChanged> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("to", &Self::to).omit_when(json::when_none));
}

// Phrases are kept as given; without `anywhere` only whole words count.
struct TriggerTitleChanged {
    std::vector<std::string> phrases;
    bool anywhere = false;
    friend bool operator==(const TriggerTitleChanged&, const TriggerTitleChanged&) = default;
};
template <std::same_as<TriggerTitleChanged> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::defaulted("phrases", &T::phrases).omit_when(json::when_empty),
                        json::defaulted("anywhere", &T::anywhere).omit_when(json::when_false));
}

// Every key has a default, so {"kind": "chat"} is a whole trigger. The keys are read for every
// event, also where they mean nothing; absent texts are written as null.
struct TriggerChat {
    ChatKind event = ChatKind::message;
    std::optional<std::string> platform;  // none: any platform
    ChatRole role = ChatRole::anyone;
    ChatMatch matches = ChatMatch::contains;
    std::string text;    // text, command or regular expression a message is matched against
    double minimum = 0;  // least amount, viewers or gifts; 0: no lower limit
    std::optional<std::string> unit;    // of a support's amount
    std::optional<std::string> reward;  // title of a channel point reward
    uint32_t cooldown_ms = 0;
    uint32_t user_cooldown_ms = 0;
    bool allow_own = false;  // count the messages the studio itself sent
    friend bool operator==(const TriggerChat&, const TriggerChat&) = default;
};
template <std::same_as<TriggerChat> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::defaulted("event", &C::event), json::optional_defaulted("platform", &C::platform),
        json::defaulted("role", &C::role), json::defaulted("matches", &C::matches),
        json::defaulted("text", &C::text), json::defaulted("minimum", &C::minimum),
        json::optional_defaulted("unit", &C::unit), json::optional_defaulted("reward", &C::reward),
        json::defaulted("cooldown_ms", &C::cooldown_ms),
        json::defaulted("user_cooldown_ms", &C::user_cooldown_ms),
        json::defaulted("allow_own", &C::allow_own));
}

}  // namespace tandra
