#include "control/schema/source_settings.h"

#include <cmath>
#include <limits>
#include <utility>

#include "control/schema/setting_values.h"
#include "model/sources/media_speed.h"

namespace tandra::control {

namespace {

SettingDef number(std::string key, std::string label, double minimum, double maximum,
                  std::optional<std::string> unit, double fallback, std::string description) {
    return SettingDef{setting_kinds::Number{minimum, maximum, std::move(unit)}, std::move(key),
                      std::move(label), std::move(description), json::Value(fallback)};
}

SettingDef choice(std::string key, std::string label, std::vector<std::string> options,
                  std::string fallback, std::string description) {
    return SettingDef{setting_kinds::Choice{std::move(options)}, std::move(key), std::move(label),
                      std::move(description), json::Value(std::move(fallback))};
}

std::vector<SettingDef> aurora_rows() {
    return {
        SettingDef{setting_kinds::Sources{}, "follow", "Follows",
                   "The sources or scenes whose colors it glows with (a capture, a camera, a "
                   "video, a picture, a web page; a scene by whatever's showing in it). Ids or "
                   "names.",
                   json::Array{}},
        choice("colors", "Colors from", {"follow", "palette"}, "follow",
               "follow: the colors along the edges of what it follows (its palette while nothing "
               "it follows has a picture); palette: its own palette, no video."),
        SettingDef{setting_kinds::Colors{2, 8}, "palette", "Palette",
                   "2 to 8 colors, \"#rrggbb\": its colors with palette, and what it rests on "
                   "while nothing it follows has a picture.",
                   json::Array{"#d4af37", "#3cf2a0", "#19c9c0", "#2f86ff"}},
        SettingDef{setting_kinds::Integer{4, 16}, "points", "Points",
                   "How many points along each glowing edge (all edges: along the longer sides; "
                   "the shorter ones get as many as keeps them as close).",
                   json::Value(8)},
        choice("edges", "Edges", {"bottom", "top", "left", "right", "all"}, "bottom",
               "Which edges glow. all: every side, each from the same side of what it follows "
               "(its top lights the top, its left the left)."),
        number("intensity", "Intensity", 0, 1, std::nullopt, 0.85,
               "How strongly it glows, 0 to 1 (the layer's opacity is on top of this)."),
        number("softness", "Softness", 0, 1, std::nullopt, 0.6,
               "0 crisp curtains to 1 soft, wide light with a long tail."),
        number("reach", "Reach", 0.05, 1, std::nullopt, 0.5,
               "How far in from its edge it glows, as a share of the layer's shorter side."),
        number("drift", "Drift", 0, 1, std::nullopt, 0.3, "How fast it moves, 0 (still) to 1."),
        number("ease", "Ease", 0.1, 60, "s", 2,
               "How long it takes to drift to new colors, in seconds. It never snaps."),
        choice("mix", "When it follows more than one",
               {"mixed", "in_front", "by_position", "most_active"}, "mixed",
               "mixed: their colors mixed together. in_front: whichever is on top in what's on "
               "air lights all of it (mixed while none is showing). by_position: each part of it "
               "takes the colors of the one nearest it on the canvas. most_active: whichever "
               "picture is changing most leads."),
        SettingDef{setting_kinds::Toggle{}, "react", "Move with sound",
                   "Whether it moves with what it listens to: the bass swells its brightness and "
                   "reach, mids and highs quicken its drift. Off: exactly as without sound.",
                   json::Value(false)},
        SettingDef{setting_kinds::Text{1024}, "audio_list", "Listens to",
                   "What it listens to while Move with sound is on: source ids separated by "
                   "commas, and stream_mix for everything going out (the same list an Audio "
                   "Visualizer takes).",
                   json::Value("")},
        number("react_amount", "Sound amount", 0, 1, std::nullopt, 0.6,
               "How much the sound moves it, 0 to 1."),
    };
}

std::vector<SettingDef> blur_box_rows() {
    return {
        choice("kind", "Blur", {"soft", "box", "motion", "zoom", "spin", "pixelate"}, "soft",
               "soft: smooth (Gaussian); box: even; motion: smeared along its angle; zoom: out "
               "from the box's middle; spin: around its middle; pixelate: blocks (a mosaic) of "
               "its block size."),
        number("radius", "Strength", 0, 400, "px", 24,
               "How far it blurs, in px (motion, zoom and spin: how far it smears)."),
        number("angle", "Angle", -360, 360, "°", 0, "Motion's direction: 0 across, 90 down."),
        number("block", "Block size", 2, 256, "px", 16, "Pixelate's blocks, in px."),
        number("feather_x", "Feather across", 0, 400, "px", 0,
               "How far in from its left and right edges it fades in, in px (soft edges; at most "
               "half its width)."),
        number("feather_y", "Feather down", 0, 400, "px", 0,
               "How far in from its top and bottom edges it fades in, in px (at most half its "
               "height). Its shape and corners are the layer's look (Shape & border)."),
        SettingDef{setting_kinds::Color{}, "tint", "Tint",
                   "A color laid over the blur (frosted glass: white).", json::Value("#ffffff")},
        number("tint_amount", "Tint amount", 0, 1, std::nullopt, 0,
               "How much of the tint shows, 0 to 1."),
        number("brightness", "Brightness", -1, 1, std::nullopt, 0,
               "Under 0 darker, over 0 lighter (toward white); 0 as it is."),
        number("opacity", "Opacity", 0, 1, std::nullopt, 1,
               "How much of the blur shows, 0 to 1 (the layer's opacity is on top of this)."),
    };
}

std::vector<SettingDef> media_rows() {
    return {number("speed", "Speed", 0.25, 4, "×", 1,
                   "How fast it plays, 0.25 to 4 (1 is as the file is). Its sound keeps its "
                   "pitch; pictures, seeking and its end follow the speed.")};
}

std::vector<SettingDef> ndi_rows() {
    return {
        SettingDef{setting_kinds::Text{256}, "ndi_name", "Sender",
                   "The NDI sender it shows, \"MACHINE (Name)\" as NDI lists it (the ndi.senders "
                   "action lists them).",
                   json::Value("")},
        choice("bandwidth", "Bandwidth", {"highest", "lowest", "audio_only"}, "highest",
               "highest: the full picture; lowest: the sender's small preview stream (far less "
               "network); audio_only: sound only, no picture."),
        SettingDef{setting_kinds::Toggle{}, "audio", "Sound",
                   "Whether its sound goes to the mixer (its own channel).", json::Value(true)},
        choice("audio_channels", "Channels", {"1-2", "3-4", "5-6", "7-8", "9-10", "11-12"}, "1-2",
               "Which of the sender's channels it hears, as a stereo pair. A Tandra sender sends "
               "its mixer tracks as pairs: 1-2 track 1, 3-4 track 2 … 11-12 track 6."),
    };
}

struct SourceType {
    std::string_view type_id;
    std::string_view name;
    std::vector<SettingDef> (*rows)();
};

constexpr SourceType source_types[] = {
    {"tandra.aurora", "Aurora", aurora_rows},
    {"tandra.blur_box", "Blur box", blur_box_rows},
    {"tandra.media", "Media", media_rows},
    {"tandra.ndi", "NDI® source", ndi_rows},
};

std::string_view without_blanks(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

json::Value finite_or_null(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

std::string_view kind_word(const SettingKind& kind) {
    static constexpr std::string_view words[] = {"number", "toggle",  "color",   "choice", "path",
                                                 "text",   "sources", "integer", "colors"};
    return words[kind.index()];
}

}  // namespace

std::optional<std::vector<SettingDef>> source_setting_catalogue(std::string_view type_id) {
    for (const SourceType& type : source_types) {
        if (type.type_id == type_id) {
            return type.rows();
        }
    }
    return std::nullopt;
}

std::optional<json::Value> source_setting_value_json(const SettingDef& def, const Value& stored) {
    if (std::holds_alternative<setting_kinds::Sources>(def.kind)) {
        if (const auto* text = value_if<ValueKind::text>(stored)) {
            json::Array ids;
            std::string_view rest = text->text;
            for (;;) {
                const size_t comma = rest.find(',');
                const std::string_view part = without_blanks(rest.substr(0, comma));
                if (!part.empty()) {
                    ids.emplace_back(std::string(part));
                }
                if (comma == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(comma + 1);
            }
            return json::Value(std::move(ids));
        }
    } else if (std::holds_alternative<setting_kinds::Integer>(def.kind)) {
        if (const double* number = value_if<ValueKind::float_>(stored)) {
            if (std::isnan(*number)) {
                return json::Value(int64_t{0});
            }
            const double rounded = std::round(*number);
            if (rounded >= 9223372036854775807.0) {
                return json::Value(std::numeric_limits<int64_t>::max());
            }
            if (rounded <= -9223372036854775808.0) {
                return json::Value(std::numeric_limits<int64_t>::min());
            }
            return json::Value(static_cast<int64_t>(rounded));
        }
    } else if (std::holds_alternative<setting_kinds::Colors>(def.kind)) {
        if (const auto* opaque = value_if<ValueKind::opaque>(stored);
            opaque != nullptr && opaque->value.is_array()) {
            return opaque->value;
        }
        return std::nullopt;
    }
    return setting_value_to_json(stored);
}

std::optional<json::Value> source_setting_values(const Source& source) {
    const std::optional<std::vector<SettingDef>> defs = source_setting_catalogue(source.type_id);
    if (!defs) {
        return std::nullopt;
    }
    json::Object values;
    for (const SettingDef& def : *defs) {
        if (source.type_id == "tandra.media" && def.key == "speed") {
            values.insert_or_assign(def.key, json::Value(media_speed_factor(source.props.values)));
            continue;
        }
        std::optional<json::Value> value;
        if (const Value* stored = find_property(source.props, def.key)) {
            value = source_setting_value_json(def, *stored);
        }
        values.insert_or_assign(def.key, value ? std::move(*value) : def.default_value);
    }
    return json::Value(std::move(values));
}

json::Value source_settings_catalog_json() {
    json::Object out;
    for (const SourceType& type : source_types) {
        out.insert_or_assign(std::string(type.type_id),
                             json::Object{{"title", std::string(type.name)},
                                          {"type", "object"},
                                          {"properties", setting_field_properties(type.rows())},
                                          {"additionalProperties", false}});
    }
    return out;
}

json::Array describe_settings(const std::vector<SettingDef>& defs, const json::Value& current) {
    json::Array records;
    for (const SettingDef& def : defs) {
        json::Object record{{"key", def.key},
                            {"name", def.label},
                            {"label", def.label},
                            {"offered", true},
                            {"description", def.description},
                            {"default", def.default_value},
                            {"kind", std::string(kind_word(def.kind))}};
        if (const auto* n = std::get_if<setting_kinds::Number>(&def.kind)) {
            record.insert_or_assign("min", finite_or_null(n->minimum));
            record.insert_or_assign("max", finite_or_null(n->maximum));
            if (n->unit) {
                record.insert_or_assign("unit", *n->unit);
            }
        } else if (const auto* c = std::get_if<setting_kinds::Choice>(&def.kind)) {
            json::Array options;
            for (const std::string& option : c->options) {
                options.emplace_back(json::Object{{"label", option}, {"value", option}});
            }
            record.insert_or_assign("options", std::move(options));
        } else if (const auto* t = std::get_if<setting_kinds::Text>(&def.kind)) {
            record.insert_or_assign("max_length", t->max_length);
        } else if (const auto* i = std::get_if<setting_kinds::Integer>(&def.kind)) {
            record.insert_or_assign("min", i->minimum);
            record.insert_or_assign("max", i->maximum);
            record.insert_or_assign("step", 1);
        } else if (const auto* l = std::get_if<setting_kinds::Colors>(&def.kind)) {
            record.insert_or_assign("min", l->minimum);
            record.insert_or_assign("max", l->maximum);
        }
        if (const json::Value* value = current.is_object() ? current.find(def.key) : nullptr) {
            record.insert_or_assign("value", *value);
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<json::Array> studio_source_setting_records(const Source& source) {
    const std::optional<std::vector<SettingDef>> defs = source_setting_catalogue(source.type_id);
    const std::optional<json::Value> values = source_setting_values(source);
    if (!defs || !values) {
        return std::nullopt;
    }
    return describe_settings(*defs, *values);
}

std::vector<SettingsEntry> source_settings_entries(
    const std::vector<std::pair<std::string, std::string>>& types) {
    std::vector<SettingsEntry> entries;
    for (const auto& [type_id, name] : types) {
        entries.push_back(
            {source_setting_catalogue(type_id).value_or(std::vector<SettingDef>{}), type_id, name});
    }
    return entries;
}

std::vector<SettingsEntry> filter_settings_entries(
    const std::vector<std::pair<std::string, std::string>>& types) {
    std::vector<SettingsEntry> entries;
    for (const auto& [type_id, name] : types) {
        entries.push_back({filter_catalogue_form(type_id), type_id, name});
    }
    return entries;
}

}  // namespace tandra::control
