#include "render/generated/chat_overlay/aurora/aurora_settings.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra::chat_overlay {

namespace {

float ranged(const PropertyBag& bag, std::string_view key, double fallback, double lo, double hi) {
    return static_cast<float>(std::clamp(number_property(bag, key).value_or(fallback), lo, hi));
}

int hex(char c) {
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

std::vector<AuroraRgb> default_palette() {
    return {*parse_palette_color("#d4af37"), *parse_palette_color("#3cf2a0"),
            *parse_palette_color("#19c9c0"), *parse_palette_color("#2f86ff")};
}

template <typename Each>
void split_commas(std::string_view text, Each each) {
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        each(text.substr(start,
                         comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return;
        }
        start = comma + 1;
    }
}

std::vector<Uuid> id_list(const PropertyBag& bag, std::string_view key) {
    std::vector<Uuid> out;
    const Value* v = find_property(bag, key);
    if (v == nullptr) {
        return out;
    }
    std::optional<std::string_view> text = text_property(bag, key);
    if (text) {
        split_commas(*text, [&](std::string_view piece) {
            if (std::optional<Uuid> id = parse_uuid_opt(trim_white_space(piece));
                id && std::find(out.begin(), out.end(), *id) == out.end()) {
                out.push_back(*id);
            }
        });
    } else if (const PropertyNodeRef* ref = value_if<ValueKind::node_ref>(*v); ref && ref->node) {
        out.push_back(*ref->node);
    }
    return out;
}

}  // namespace

std::optional<AuroraRgb> parse_palette_color(std::string_view text) {
    text = trim_white_space(text);
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) {
        return std::nullopt;
    }
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
        return std::nullopt;
    }
    AuroraRgb out{};
    for (int i = 0; i < 3; ++i) {
        int hi = hex(text[1 + 2 * i]);
        int lo = hex(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return out;
}

std::vector<AuroraRgb> aurora_palette(const PropertyBag& bag) {
    std::vector<AuroraRgb> out;
    const Value* v = find_property(bag, "palette");
    if (v != nullptr) {
        if (const PropertyText* t = value_if<ValueKind::text>(*v)) {
            split_commas(t->text, [&](std::string_view piece) {
                if (auto c = parse_palette_color(piece)) {
                    out.push_back(*c);
                }
            });
        } else if (const PropertyOpaque* o = value_if<ValueKind::opaque>(*v)) {
            if (const json::Array* list = o->value.if_array()) {
                for (const json::Value& element : *list) {
                    if (const std::string* s = element.if_string()) {
                        if (auto c = parse_palette_color(*s)) {
                            out.push_back(*c);
                        }
                    }
                }
            }
        }
    }
    return out.size() >= 2 ? out : default_palette();
}

std::vector<Uuid> read_follow_list(const PropertyBag& bag) {
    return id_list(bag, "follow");
}

AuroraSettings read_aurora_settings(const PropertyBag& bag) {
    AuroraSettings s;
    if (const auto* size = property_if<ValueKind::vec2>(bag, "size");
        size != nullptr && size->first > 0 && size->second > 0) {
        s.size = *size;
    }
    s.follow = read_follow_list(bag);
    s.palette = aurora_palette(bag);
    // The visualizer's rule: a text "audio_list" decides (the stream mix among the ids), else
    // the one source of "audio".
    for (const visualizer::AudioRef& ref : visualizer::visualizer_audio_refs(bag)) {
        if (const Uuid* id = std::get_if<Uuid>(&ref)) {
            s.audio.push_back({0, *id});
        } else {
            s.audio.push_back({1, Uuid{}});
        }
    }
    if (std::optional<double> points = number_property(bag, "points")) {
        s.points = static_cast<uint32_t>(std::clamp(std::round(*points), 4.0, 16.0));
    }
    s.intensity = ranged(bag, "intensity", 0.85, 0, 1);
    s.softness = ranged(bag, "softness", 0.6, 0, 1);
    s.reach = ranged(bag, "reach", 0.5, 0.05, 1);
    s.drift = ranged(bag, "drift", 0.3, 0, 1);
    s.ease = ranged(bag, "ease", 2, 0.1, 60);
    s.react_amount = ranged(bag, "react_amount", 0.6, 0, 1);
    s.use_palette = text_property(bag, "colors") == "palette";
    const bool* react = property_if<ValueKind::bool_>(bag, "react");
    s.react = react != nullptr && *react;
    std::optional<std::string_view> mix = text_property(bag, "mix");
    s.mix = mix == "in_front"      ? AuroraMix::in_front
            : mix == "by_position" ? AuroraMix::by_position
            : mix == "most_active" ? AuroraMix::most_active
                                   : AuroraMix::mixed;
    std::optional<std::string_view> edges = text_property(bag, "edges");
    s.edges = edges == "top"     ? AuroraEdges::top
              : edges == "left"  ? AuroraEdges::left
              : edges == "right" ? AuroraEdges::right
              : edges == "all"   ? AuroraEdges::all
                                 : AuroraEdges::bottom;
    return s;
}

bool is_aurora(const Source& source) {
    return source.type_id == "tandra.aurora";
}

bool aurora_is_animated(const Source& source) {
    return is_aurora(source) && read_aurora_settings(source.props).drift > 0;
}

bool aurora_needs_audio(const Source& source) {
    if (!is_aurora(source)) {
        return false;
    }
    AuroraSettings s = read_aurora_settings(source.props);
    return s.react && !s.audio.empty();
}

bool any_aurora_needs_layer_places(std::span<const Source* const> sources) {
    return std::any_of(sources.begin(), sources.end(), [](const Source* source) {
        if (!is_aurora(*source)) {
            return false;
        }
        AuroraSettings s = read_aurora_settings(source->props);
        return !s.use_palette && s.follow.size() >= 2 &&
               (s.mix == AuroraMix::in_front || s.mix == AuroraMix::by_position);
    });
}

}  // namespace tandra::chat_overlay
