#pragma once
// The variables of the Orbisk service's event card templates ('Thanks {User} for {Reward}'):
// a fixed table of names and aliases, matched without regard to ASCII case, filled from the
// facts of one card event.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandra::chat {

// A place as the service sends it: absent, a number or a text.
using CardPlace = std::variant<std::monostate, double, std::string>;

struct CardContext {
    std::optional<std::string> display_name;
    std::optional<std::string> username;
    std::optional<std::string> reward_title;
    std::optional<std::string> built_in_type;  // "first", "second" ...
    std::optional<std::string> amount;
    std::optional<std::string> months;
    std::optional<std::string> tier;
    std::optional<std::string> viewers;
    std::optional<std::string> message;
    std::optional<int64_t> times;  // the viewer's lifetime redeem count of the reward
    std::optional<double> place_number;
    CardPlace place;
    CardPlace fallback_place;
};

struct CardVariable {
    std::string_view name;
    std::array<std::string_view, 3> aliases;  // empty ones unused
    std::string_view description;
    std::string (*value)(const CardContext&);
};

// In matching order: User, Username, Reward, Times, Place, Amount, Months, Tier, Viewers,
// Message.
const std::array<CardVariable, 10>& card_variables();

// Each "{Letters}" naming a variable becomes its value; anything else is copied as written.
std::string fill_card_variables(std::string_view template_text, const CardContext& card);
// The value of {Place}: a place text, "1st"/"2nd" for the first and second built-in types, or
// the ordinal of a place number.
std::string card_place_text(const CardContext& card);
// "1st", "2nd", "3rd", "11th", "2.5th"; empty for none, zero, negatives, infinities and NaN.
std::string ordinal_text(std::optional<double> number);

}  // namespace tandra::chat
