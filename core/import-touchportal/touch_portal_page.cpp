#include "import-touchportal/touch_portal_page.h"

#include <expected>

#include "base/unicode.h"
#include "json/text_reader.h"

namespace tandra::touchportal {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::vector<json::Value> array_member(const json::Value& item, std::string_view member) {
    const json::Value* found = item.is_object() ? item.find(member) : nullptr;
    const json::Array* list = found != nullptr ? found->if_array() : nullptr;
    return list != nullptr ? *list : std::vector<json::Value>{};
}

// The text's words joined by one space: white space at the ends, runs of it and line breaks
// collapse.
std::string collapsed_words(std::string_view text) {
    std::string out;
    std::string word;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (c && is_white_space(*c)) {
            if (!word.empty()) {
                out += (out.empty() ? "" : " ") + word;
                word.clear();
            }
            continue;
        }
        word.append(text.substr(start, pos - start));
    }
    if (!word.empty()) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

}  // namespace

std::expected<TouchPortalPage, std::string> read_touch_portal_page(std::string_view text) {
    while (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    std::expected<json::Value, json::ReadError> document = json::parse_json_value(text);
    if (!document) {
        return std::unexpected("this isn't a Touch Portal page: " + document.error().text());
    }
    const json::Value* rows = document->is_object() ? document->find("BUTTONS") : nullptr;
    if (rows == nullptr || !rows->is_array()) {
        return std::unexpected(std::string("this isn't a Touch Portal page (it has no buttons)"));
    }
    TouchPortalPage page;
    const json::Value* title = document->find("KEY_TITLE");
    page.title = title != nullptr && title->is_string() ? *title->if_string() : "Touch Portal page";
    uint32_t row = 0;
    for (const json::Value& line : *rows->if_array()) {
        if (const json::Array* items = line.if_array()) {
            uint32_t column = 0;
            for (const json::Value& item : *items) {
                TouchPortalButton button;
                button.actions = array_member(item, "A");
                button.slider_actions = array_member(item, "C");
                if (!button.actions.empty() || !button.slider_actions.empty()) {
                    button.name = collapsed_words(action_text(item, "T"));
                    if (button.name.empty()) {
                        button.name =
                            "Button " + std::to_string(row + 1) + "-" + std::to_string(column + 1);
                    }
                    button.events = array_member(item, "E");
                    button.row = row;
                    button.column = column;
                    page.buttons.push_back(std::move(button));
                }
                ++column;
            }
        }
        ++row;
    }
    return page;
}

std::string action_text(const json::Value& action, std::string_view member) {
    const json::Value* found = action.is_object() ? action.find(member) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

bool action_switched_off(const json::Value& action) {
    const json::Value* on = action.is_object() ? action.find("kIEn") : nullptr;
    return on != nullptr && on->if_bool() != nullptr && !*on->if_bool();
}

const json::Value* plugin_value(const json::Value& action, std::string_view name) {
    const json::Value* values = action.is_object() ? action.find("kVals") : nullptr;
    if (values == nullptr || !values->is_array()) {
        return nullptr;
    }
    const std::string ending = "." + std::string(name);
    for (const json::Value& element : *values->if_array()) {
        const json::Value* id = element.is_object() ? element.find("ID") : nullptr;
        const std::string* text = id != nullptr ? id->if_string() : nullptr;
        if (text != nullptr && text->ends_with(ending)) {
            return element.find("VAL");
        }
    }
    return nullptr;
}

std::string plugin_text(const json::Value& action, std::string_view name) {
    const json::Value* value = plugin_value(action, name);
    const std::string* text = value != nullptr ? value->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

}  // namespace tandra::touchportal
