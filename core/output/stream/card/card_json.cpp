#include "output/stream/card/card_json.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tandra::output::stream {

namespace {

json::Value pick_json(const std::optional<CardReference>& pick, const char* none) {
    if (!pick) {
        return none;
    }
    return json::Object{{"key", pick->key.value_or("")}, {"name", pick->name.value_or("")}};
}

bool ascii_equal(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool no_card_word(std::string_view text) {
    constexpr std::array words = {"auto", "none", "default", "automatic"};
    return text.empty() || std::ranges::any_of(words, [&](const char* word) {
               return ascii_equal(text, word);
           });
}

Result<std::optional<CardReference>> read_slot(const json::Value& choice, std::string_view slot) {
    const json::Value* value = choice.is_object() ? choice.find(slot) : nullptr;
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    const std::string what = "the " + std::string(slot) + " card";
    if (const std::string* text = value->if_string()) {
        if (no_card_word(*text)) {
            return std::nullopt;
        }
        return CardReference{*text, std::nullopt};
    }
    if (!value->is_object()) {
        return fail(what + " isn't readable");
    }
    CardReference card;
    const json::Value* key = value->find("key");
    if (key == nullptr || !key->is_string()) {
        return fail(what + " isn't readable: " +
                    (key == nullptr ? "it has no \"key\"" : "its \"key\" isn't text"));
    }
    const json::Value* name = value->find("name");
    if (name != nullptr && !name->is_string()) {
        return fail(what + " isn't readable: its \"name\" isn't text");
    }
    if (!key->if_string()->empty()) {
        card.key = *key->if_string();
    }
    if (name != nullptr && !name->if_string()->empty()) {
        card.name = *name->if_string();
    }
    if (!card.key && !card.name) {
        return fail(what + " needs a key or a name");
    }
    return card;
}

}  // namespace

bool usable_address(const IpAddress& address) {
    const auto& b = address.bytes;
    if (!address.v6) {
        const bool zero = b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0;
        const bool link_local = b[0] == 169 && b[1] == 254;
        return !zero && !link_local;
    }
    const bool zero = std::all_of(b.begin(), b.end(), [](uint8_t byte) { return byte == 0; });
    const bool link_local = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
    return !zero && !link_local;
}

std::string address_text(const IpAddress& address) {
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text);
    return text;
}

json::Value network_choice_json(const NetworkChoice& choice) {
    return json::Object{{"backup", pick_json(choice.backup, "none")},
                        {"preferred", pick_json(choice.preferred, "auto")}};
}

json::Value network_cards_json(const NetworkCards& cards, const NetworkChoice& choice) {
    json::Array listed;
    for (const NetworkCard& card : cards) {
        if (card.loopback || std::ranges::none_of(card.addresses, usable_address)) {
            continue;
        }
        std::vector<IpAddress> ordered;
        for (const bool v6 : {false, true}) {
            for (const IpAddress& address : card.addresses) {
                if (address.v6 == v6 && std::ranges::find(ordered, address) == ordered.end()) {
                    ordered.push_back(address);
                }
            }
        }
        json::Array addresses;
        for (const IpAddress& address : ordered) {
            addresses.emplace_back(address_text(address));
        }
        listed.push_back(json::Object{{"addresses", std::move(addresses)},
                                      {"index", uint64_t{card.index}},
                                      {"key", card.name},
                                      {"name", card.name},
                                      {"streams", card.up && card.link},
                                      {"up", card.up}});
    }
    return json::Object{{"cards", std::move(listed)}, {"choice", network_choice_json(choice)}};
}

json::Value network_cards_json() {
    return network_cards_json(list_network_cards(), studio_network_choice());
}

Result<NetworkChoice> read_network_choice(const json::Value& value) {
    NetworkChoice choice;
    auto preferred = read_slot(value, "preferred");
    if (!preferred) {
        return std::unexpected(std::move(preferred).error());
    }
    auto backup = read_slot(value, "backup");
    if (!backup) {
        return std::unexpected(std::move(backup).error());
    }
    choice.preferred = std::move(*preferred);
    if (choice.preferred && *backup != choice.preferred) {
        choice.backup = std::move(*backup);
    }
    return choice;
}

}  // namespace tandra::output::stream
