#include "answers/plain/capture_targets.h"

#include <algorithm>
#include <limits>

namespace tandra {
namespace {

std::string text_member(const json::Value& element, std::string_view key) {
    const json::Value* v = element.find(key);
    const std::string* text = v == nullptr ? nullptr : v->if_string();
    return text == nullptr ? std::string() : *text;
}

int32_t signed_member(const json::Value& element, std::string_view key) {
    const json::Value* v = element.find(key);
    if (v == nullptr) {
        return 0;
    }
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (const int64_t* below = std::get_if<int64_t>(&v->data)) {
        return static_cast<int32_t>(std::clamp(*below, lowest, highest));
    }
    if (const uint64_t* above = std::get_if<uint64_t>(&v->data)) {
        return static_cast<int32_t>(std::min<uint64_t>(*above, highest));
    }
    return 0;
}

uint32_t size_member(const json::Value& element, std::string_view key) {
    const json::Value* v = element.find(key);
    const uint64_t* size = v == nullptr ? nullptr : std::get_if<uint64_t>(&v->data);
    return size == nullptr
               ? 0
               : static_cast<uint32_t>(std::min<uint64_t>(*size, std::numeric_limits<uint32_t>::max()));
}

std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

std::string escaped_field(std::string_view field) {
    return replaced_all(replaced_all(std::string(field), "#", "#22"), ":", "#3A");
}

}  // namespace

std::vector<DisplayInfo> read_display_infos(const json::Value& value) {
    std::vector<DisplayInfo> displays;
    const json::Array* elements = value.if_array();
    if (elements == nullptr) {
        return displays;
    }
    for (const json::Value& element : *elements) {
        DisplayInfo d;
        if (element.is_object()) {
            d.id = text_member(element, "id");
            d.name = text_member(element, "name");
            d.x = signed_member(element, "x");
            d.y = signed_member(element, "y");
            d.width = size_member(element, "width");
            d.height = size_member(element, "height");
            const json::Value* primary = element.find("primary");
            d.primary = primary != nullptr && primary->if_bool() != nullptr && *primary->if_bool();
        }
        displays.push_back(std::move(d));
    }
    return displays;
}

std::vector<WindowInfo> read_window_infos(const json::Value& value) {
    std::vector<WindowInfo> windows;
    const json::Array* elements = value.if_array();
    if (elements == nullptr) {
        return windows;
    }
    for (const json::Value& element : *elements) {
        WindowInfo w;
        w.order = windows.size() + 1;
        if (element.is_object()) {
            w.title = text_member(element, "title");
            w.window_class = text_member(element, "class");
            w.exe = text_member(element, "exe");
            w.path = text_member(element, "path");
            const json::Value* game = element.find("game");
            if (game != nullptr && game->is_string()) {
                w.game = *game->if_string();
            }
        }
        windows.push_back(std::move(w));
    }
    return windows;
}

std::vector<std::string> display_position_words(const std::vector<DisplayInfo>& displays) {
    std::vector<std::string> words;
    if (displays.empty()) {
        return words;
    }
    struct Centre {
        double x, y;
    };
    std::vector<Centre> centres;
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    uint32_t ref_w = std::numeric_limits<uint32_t>::max();
    uint32_t ref_h = std::numeric_limits<uint32_t>::max();
    for (const DisplayInfo& d : displays) {
        const Centre c{d.x + d.width / 2.0, d.y + d.height / 2.0};
        if (centres.empty()) {
            min_x = max_x = c.x;
            min_y = max_y = c.y;
        }
        min_x = std::min(min_x, c.x);
        max_x = std::max(max_x, c.x);
        min_y = std::min(min_y, c.y);
        max_y = std::max(max_y, c.y);
        ref_w = std::min(ref_w, d.width);
        ref_h = std::min(ref_h, d.height);
        centres.push_back(c);
    }
    const double mx = std::max<uint32_t>(ref_w, 1) * 0.25;
    const double my = std::max<uint32_t>(ref_h, 1) * 0.25;
    const bool across = max_x - min_x >= 2 * mx;
    const bool down = max_y - min_y >= 2 * my;
    for (const Centre& c : centres) {
        std::string horizontal;
        std::string vertical;
        if (across) {
            horizontal = c.x <= min_x + mx ? "left" : c.x >= max_x - mx ? "right" : "middle";
        }
        if (down) {
            vertical = c.y <= min_y + my ? "top" : c.y >= max_y - my ? "bottom" : "middle";
        }
        if (horizontal.empty() || vertical == "middle") {
            words.push_back(horizontal.empty() ? vertical : horizontal);
        } else if (vertical.empty() || horizontal == "middle") {
            words.push_back(vertical.empty() ? horizontal : vertical);
        } else {
            words.push_back(vertical + " " + horizontal);
        }
    }
    return words;
}

std::string saved_window_text(std::string_view title, std::string_view window_class,
                              std::string_view exe) {
    return escaped_field(title) + ":" + escaped_field(window_class) + ":" + escaped_field(exe);
}

json::Value window_entry_json(const ListedWindow& window, std::string_view path,
                              std::optional<uint64_t> matched_handle,
                              const std::optional<std::string>& game_reason) {
    json::Object entry;
    entry.emplace("class", window.window_class);
    entry.emplace("exe", window.exe);
    entry.emplace("game", game_reason ? json::Value(*game_reason) : json::Value());
    entry.emplace("matched", matched_handle.has_value() && *matched_handle == window.handle);
    entry.emplace("path", path);
    entry.emplace("title", window.title);
    entry.emplace("window", saved_window_text(window.title, window.window_class, window.exe));
    return json::Value(std::move(entry));
}

std::unordered_map<std::string, std::string> capture_kind_of_source(
    const std::vector<Uuid>& shown, const ModelState& state) {
    std::unordered_map<std::string, std::string> kinds;
    for (const Uuid& id : shown) {
        std::string kind = "other";
        if (const Shared<Source>* source = state.sources.find(id)) {
            const std::string& type = (*source)->type_id;
            kind = type == "tandra.game_capture"      ? "game"
                   : type == "tandra.window_capture"  ? "window"
                   : type == "tandra.display_capture" ? "display"
                                                      : "other";
        }
        kinds.insert_or_assign(uuid_text(id), std::move(kind));
    }
    return kinds;
}

}  // namespace tandra
