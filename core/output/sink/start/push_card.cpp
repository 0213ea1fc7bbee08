#include "output/sink/start/push_card.h"

#include <cstdio>

#include "json/text_reader.h"
#include "output/start/destination_network.h"

namespace tandra::output {

namespace {

Result<std::optional<stream::CardReference>> read_card(const json::Value* value,
                                                       std::string_view role) {
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    const std::string what = std::string("the ") + std::string(role) + " card";
    if (!value->is_object()) {
        return fail(what + " isn't readable");
    }
    stream::CardReference card;
    for (const auto& [member, into] :
         {std::pair{"key", &card.key}, std::pair{"name", &card.name}}) {
        const json::Value* field = value->find(member);
        if (field == nullptr || field->is_null()) {
            continue;
        }
        const std::string* text = field->if_string();
        if (text == nullptr) {
            return fail(what + " isn't readable");
        }
        if (!text->empty()) {
            *into = *text;
        }
    }
    if (!card.key && !card.name) {
        return fail(what + " needs a key or a name");
    }
    return card;
}

std::string card_text(const stream::CardReference& card) {
    return card.name ? *card.name : card.key.value_or("");
}

}  // namespace

Result<stream::NetworkChoice> read_network_choice(const json::Value& value) {
    if (!value.is_object()) {
        return fail("the choice isn't readable");
    }
    stream::NetworkChoice choice;
    auto preferred = read_card(value.find("preferred"), "preferred");
    if (!preferred) {
        return std::unexpected(std::move(preferred).error());
    }
    auto backup = read_card(value.find("backup"), "backup");
    if (!backup) {
        return std::unexpected(std::move(backup).error());
    }
    choice.preferred = std::move(*preferred);
    choice.backup = std::move(*backup);
    return choice;
}

std::string network_choice_text(const stream::NetworkChoice& choice) {
    if (!choice.preferred) {
        return "the system's route";
    }
    std::string text = card_text(*choice.preferred);
    if (choice.backup) {
        text += ", backup " + card_text(*choice.backup);
    }
    return text;
}

std::pair<std::string, std::string> network_extra(std::string member_json) {
    return {std::string(network_extra_name), std::move(member_json)};
}

std::optional<stream::NetworkChoice> destination_card_choice(
    const std::optional<OutputExtra>& extra, std::string_view display_name) {
    if (!extra) {
        return std::nullopt;
    }
    const std::string* carried = nullptr;
    for (const auto* pair : {&extra->first, &extra->second}) {
        if (*pair && (*pair)->first == network_extra_name) {
            carried = &(*pair)->second;
            break;
        }
    }
    if (carried == nullptr) {
        return std::nullopt;
    }
    NetworkChoiceReading<stream::NetworkChoice> reading;
    reading.read = read_network_choice;
    reading.text = network_choice_text;
    reading.log_line = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
    json::Object settings;
    auto member = json::parse_json_value(*carried);
    if (member) {
        settings.emplace(std::string(network_extra_name), std::move(*member));
    } else {
        // Unreadable text reads as a member that isn't a choice.
        settings.emplace(std::string(network_extra_name), json::Value(*carried));
    }
    return destination_network_choice(json::Value(std::move(settings)), display_name, reading);
}

}  // namespace tandra::output
