#include "control/topics/references.h"

#include <algorithm>
#include <cmath>

#include "base/joined.h"
#include "base/unicode.h"
#include "json/record_io.h"

namespace tandra::control {

namespace {

// The text at a path of member names, or the empty text.
std::string text_at(const json::Value& value, std::initializer_list<std::string_view> path) {
    const json::Value* at = &value;
    for (std::string_view key : path) {
        at = at->find(key);
        if (at == nullptr) {
            return {};
        }
    }
    return at->if_string() != nullptr ? *at->if_string() : std::string();
}

// A card's key: its "/key/label", or its "/key" when that is the text itself.
std::string card_key(const json::Value& card) {
    std::string key = text_at(card, {"key", "label"});
    return key.empty() ? text_at(card, {"key"}) : key;
}

bool same_ascii_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<const json::Value*> card_list(const json::Value& inventory) {
    std::vector<const json::Value*> cards;
    if (const json::Value* listed = inventory.find("cards"); listed && listed->is_array()) {
        for (const json::Value& card : *listed->if_array()) {
            cards.push_back(&card);
        }
    }
    return cards;
}

}  // namespace

bool card_name_matches(std::string_view wanted, const json::Value& entry) {
    return same_ascii_folded(text_at(entry, {"id", "name"}), wanted);
}

bool item_has_replaced_name(const ModelState& state, std::string_view text, bool exact,
                            const Item& item) {
    const std::vector<std::string>* names = state.replaced.find(item.id);
    if (names == nullptr) {
        return false;
    }
    const std::string wanted = exact ? std::string(text) : to_lower(text);
    return std::any_of(names->begin(), names->end(), [&](const std::string& name) {
        return exact ? name == wanted : to_lower(name) == wanted;
    });
}

std::optional<json::Value> json_name_member(const json::Value& value) {
    if (const json::Value* name = value.is_object() ? value.find("name") : nullptr) {
        return *name;
    }
    return std::nullopt;
}

std::expected<Name, std::string> read_display_name(const json::Value& field) {
    auto text = json::read_value<std::string>(field);
    if (!text) {
        return std::unexpected(text.error().message);
    }
    auto name = parse_name(*text);
    if (!name) {
        return std::unexpected(std::string(name_error_text(name.error())));
    }
    return *name;
}

std::vector<std::string> card_choice_texts(const json::Value& cards) {
    std::vector<std::string> texts;
    if (const json::Array* listed = cards.if_array()) {
        for (const json::Value& card : *listed) {
            texts.push_back(text_at(card, {"label"}) + " (" + card_key(card) + ")");
        }
    }
    return texts;
}

std::vector<std::string> card_keys(const json::Value& cards) {
    std::vector<std::string> keys;
    if (const json::Array* listed = cards.if_array()) {
        for (const json::Value& card : *listed) {
            keys.push_back(card_key(card));
        }
    }
    return keys;
}

std::expected<json::Value, std::string> resolve_graphics_card(const json::Value& inventory,
                                                              std::string_view reference) {
    const std::vector<const json::Value*> cards = card_list(inventory);
    const auto identity = [](const json::Value& card) {
        const json::Value* id = card.find("id");
        return id != nullptr ? *id : json::Value();
    };
    for (const json::Value* card : cards) {
        if (same_ascii_folded(card_key(*card), reference) ||
            same_ascii_folded(text_at(*card, {"label"}), reference)) {
            return identity(*card);
        }
    }
    json::Array candidates;
    for (const json::Value* card : cards) {
        if (card_name_matches(reference, *card)) {
            candidates.push_back(*card);
        }
    }
    if (candidates.size() == 1) {
        return identity(candidates.front());
    }
    if (candidates.empty()) {
        json::Array all;
        for (const json::Value* card : cards) {
            all.push_back(*card);
        }
        std::vector<std::string> listed;
        for (const json::Value& card : all) {
            listed.push_back(text_at(card, {"label"}) + " (" + card_key(card) + ")");
        }
        return std::unexpected("no graphics card \"" + std::string(reference) +
                               "\" here (the cards: " + joined(listed, ", ") + ")");
    }
    std::vector<std::string> keys;
    for (const json::Value& card : candidates) {
        keys.push_back(card_key(card));
    }
    return std::unexpected(std::to_string(candidates.size()) + " cards are called \"" +
                           std::string(reference) + "\": name one by its key (" + joined(keys, ", ") +
                           ")");
}

int64_t percent_from_fraction(double fraction) {
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return static_cast<int64_t>(std::round(clamped * 100.0));
}

float fraction_from_percent(double percent) {
    const double clamped = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    return static_cast<float>(clamped / 100.0);
}

}  // namespace tandra::control
