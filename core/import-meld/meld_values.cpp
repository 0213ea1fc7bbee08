#include "import-meld/meld_values.h"

#include <cmath>
#include <variant>

#include "base/unicode.h"
#include "json/number_value.h"
#include "model/state/model_state.h"

namespace tandra::meld {

const json::Value* member(const json::Value& value, std::string_view key) {
    return value.is_object() ? value.find(key) : nullptr;
}

std::optional<double> number_of(const json::Value* value) {
    return json::number_value(value);
}

std::optional<double> finite_number(const json::Value& value, std::string_view key) {
    const std::optional<double> number = number_of(member(value, key));
    if (number && std::isfinite(*number)) {
        return number;
    }
    return std::nullopt;
}

bool has_finite_number(const json::Value& value, std::string_view key) {
    return finite_number(value, key).has_value();
}

std::optional<bool> flag(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    if (found == nullptr || found->if_bool() == nullptr) {
        return std::nullopt;
    }
    return *found->if_bool();
}

std::optional<int64_t> whole_number(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    if (found == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&found->data)) {
        if (*u <= uint64_t(INT64_MAX)) {
            return static_cast<int64_t>(*u);
        }
        return std::nullopt;
    }
    if (const auto* i = std::get_if<int64_t>(&found->data)) {
        return *i;
    }
    return std::nullopt;
}

const std::string* text_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    return found != nullptr ? found->if_string() : nullptr;
}

std::string text_or(const json::Value& value, std::string_view key, std::string_view fallback) {
    const std::string* text = text_member(value, key);
    return text != nullptr ? *text : std::string(fallback);
}

std::string name_or(const json::Value& value, std::string_view fallback) {
    const std::string* name = text_member(value, "name");
    if (name != nullptr && !trim_white_space(*name).empty()) {
        return *name;
    }
    return std::string(fallback);
}

const json::Array* array_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    return found != nullptr ? found->if_array() : nullptr;
}

std::string meld_object_kind(const json::Value& object) {
    const json::Value* meta = member(object, "meta");
    const std::string* name = meta != nullptr ? text_member(*meta, "sceneObjectSourceName") : nullptr;
    if (name == nullptr) {
        return {};
    }
    const size_t slash = name->rfind('/');
    return slash == std::string::npos ? *name : name->substr(slash + 1);
}

std::optional<std::string> meld_object_id(const json::Value& value) {
    if (const std::string* id = text_member(value, "id")) {
        return *id;
    }
    return std::nullopt;
}

MeldFrame read_meld_frame(const json::Value& object) {
    MeldFrame frame;
    frame.x = finite_number(object, "x").value_or(0);
    frame.y = finite_number(object, "y").value_or(0);
    const double width = finite_number(object, "width").value_or(0);
    const double height = finite_number(object, "height").value_or(0);
    frame.width = width > 0 ? width : 0;
    frame.height = height > 0 ? height : 0;
    return frame;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Two characters read as a base-16 number the way integer parsing takes them: two digits, or a
// plus sign and one digit.
std::optional<int> hex_pair(char first, char second) {
    const int low = hex_digit(second);
    if (low < 0) {
        return std::nullopt;
    }
    if (first == '+') {
        return low;
    }
    const int high = hex_digit(first);
    if (high < 0) {
        return std::nullopt;
    }
    return high * 16 + low;
}

}  // namespace

std::optional<Rgba> parse_meld_color(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (!trimmed.starts_with('#') || (trimmed.size() != 7 && trimmed.size() != 9)) {
        return std::nullopt;
    }
    std::vector<float> parts;
    for (size_t at = 1; at + 1 < trimmed.size(); at += 2) {
        const std::optional<int> value = hex_pair(trimmed[at], trimmed[at + 1]);
        if (!value) {
            return std::nullopt;
        }
        parts.push_back(static_cast<float>(*value) / 255.0f);
    }
    if (parts.size() == 3) {
        return Rgba{parts[0], parts[1], parts[2], 1.0f};
    }
    return Rgba{parts[1], parts[2], parts[3], parts[0]};
}

std::string file_address_to_path(std::string_view address) {
    if (address.size() > 6 && address.starts_with("file://")) {
        address.remove_prefix(7);
    }
    std::string bytes;
    bytes.reserve(address.size());
    for (size_t at = 0; at < address.size(); ++at) {
        if (address[at] == '%' && at + 2 < address.size()) {
            const int high = hex_digit(address[at + 1]);
            const int low = hex_digit(address[at + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                at += 2;
                continue;
            }
        }
        bytes.push_back(address[at]);
    }
    std::string path;
    path.reserve(bytes.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(path, *c);
    }
    const auto ascii_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() > 2 && path[0] == '/' && ascii_letter(path[1]) && path[2] == ':') {
        path.erase(0, 1);
    }
    return path;
}

uint32_t round_to_u32(double value) {
    if (std::isnan(value) || value <= 0) {
        return 0;
    }
    const double rounded = std::round(value);
    if (rounded >= 4294967295.0) {
        return 4294967295u;
    }
    return static_cast<uint32_t>(rounded);
}

void index_meld_layers(LayerIndex& index, const std::vector<const json::Value*>& layers) {
    for (const json::Value* layer : layers) {
        if (const std::string* id = text_member(*layer, "id")) {
            index.insert_or_assign(*id, layer);
        }
    }
}

void collect_meld_objects(const json::Value* items, std::vector<const json::Value*>& list) {
    if (items == nullptr || !items->is_array()) {
        return;
    }
    for (const json::Value& item : *items->if_array()) {
        list.push_back(&item);
        if (const json::Value* children = member(item, "childItems")) {
            collect_meld_objects(children, list);
        }
    }
}

std::vector<std::string> meld_group_ids(const std::vector<const json::Value*>& objects) {
    std::vector<std::string> ids;
    for (const json::Value* object : objects) {
        if (meld_object_kind(*object) != "Group") {
            continue;
        }
        if (const std::string* id = text_member(*object, "id")) {
            ids.push_back(*id);
        }
    }
    return ids;
}

std::vector<Uuid> existing_node_refs(const std::unordered_map<std::string, PropertyNodeRef>& table,
                                     const ModelState& model) {
    std::vector<Uuid> ids;
    for (const auto& [key, ref] : table) {
        if (ref.node && (model.scenes.contains(*ref.node) || model.sources.contains(*ref.node))) {
            ids.push_back(*ref.node);
        }
    }
    return ids;
}

std::string sanitize_type_word(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        const bool keep = (*c >= U'a' && *c <= U'z') || (*c >= U'A' && *c <= U'Z') ||
                          (*c >= U'0' && *c <= U'9');
        out.push_back(keep ? static_cast<char>(*c) : '_');
    }
    return out;
}

std::vector<std::string> enabled_entry_types(const json::Value* list) {
    std::vector<std::string> types;
    if (list == nullptr || !list->is_array()) {
        return types;
    }
    for (const json::Value& entry : *list->if_array()) {
        if (!entry.is_object() || flag(entry, "enabled") == false) {
            continue;
        }
        if (const std::string* type = text_member(entry, "type")) {
            types.push_back(*type);
        }
    }
    return types;
}

std::vector<std::string> counted_names_list(const std::map<std::string, uint64_t>& tally) {
    std::vector<std::string> out;
    out.reserve(tally.size());
    for (const auto& [name, count] : tally) {
        out.push_back(std::to_string(count) + " " + name);
    }
    return out;
}

std::vector<std::string> quoted_names_list(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        out.push_back("\"" + name + "\"");
    }
    return out;
}

std::string join(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += texts[i];
    }
    return out;
}

namespace {

std::string_view skip_leading_white_space(std::string_view line) {
    size_t pos = 0;
    while (pos < line.size()) {
        size_t next = pos;
        const std::optional<char32_t> c = decode_utf8_at(line, next);
        if (!c || !is_white_space(*c)) {
            break;
        }
        pos = next;
    }
    return line.substr(pos);
}

void remove_all(std::string& line, std::string_view mark) {
    std::string out;
    out.reserve(line.size());
    size_t at = 0;
    for (size_t found; (found = line.find(mark, at)) != std::string::npos; at = found + mark.size()) {
        out.append(line, at, found - at);
    }
    out.append(line, at, std::string::npos);
    line = std::move(out);
}

std::string plain_line(std::string_view raw) {
    std::string_view view = skip_leading_white_space(raw);
    while (view.starts_with('#')) {
        view.remove_prefix(1);
    }
    if (view.starts_with("> ")) {
        view.remove_prefix(2);
    }
    view = skip_leading_white_space(view);
    std::string line;
    if (view.size() >= 2 &&
        (view.starts_with("- ") || view.starts_with("* ") || view.starts_with("+ "))) {
        line = "\u2022 ";
        line.append(view.substr(2));
    } else {
        line.assign(view);
    }
    for (;;) {
        const size_t open = line.find('[');
        const size_t middle = line.find("](");
        if (open == std::string::npos || middle == std::string::npos || open >= middle) {
            break;
        }
        const size_t close = line.find(')', middle);
        if (close == std::string::npos) {
            break;
        }
        std::string next = line.substr(0, open);
        next.append(line, open + 1, middle - open - 1);
        next.append(line, close + 1, std::string::npos);
        line = std::move(next);
    }
    for (std::string_view mark : {"**", "__", "~~", "`", "*"}) {
        remove_all(line, mark);
    }
    return line;
}

}  // namespace

std::string markdown_to_plain_text(std::string_view text) {
    std::string out;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!last && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!first) {
            out += '\n';
        }
        first = false;
        out += plain_line(line);
        start = end + 1;
    }
    return out;
}

}  // namespace tandra::meld
