#include "chat/message_look.h"

#include <algorithm>
#include <cmath>

#include "json/record.h"

namespace tandra::chat {

namespace {

// The look as its meta writes it; colours [r, g, b, a].
struct ShadowDocument {
    double blur = 0;
    LookColour color{};
};
struct HaloDocument {
    std::optional<double> spread;
    std::optional<double> radius;
    std::optional<std::vector<LookColour>> stops;
    std::optional<std::vector<double>> blur;
    std::optional<std::vector<double>> opacity;
    std::optional<uint32_t> pulse_ms;
};
struct FlowDocument {
    std::optional<double> tile;
    std::optional<uint32_t> ms;
    std::optional<bool> alternate;
};
struct LookDocument {
    std::optional<std::string> key;
    std::optional<std::string> kind;
    std::optional<double> radius;
    std::optional<double> pad;
    std::optional<std::vector<LookColour>> stops;
    std::optional<FlowDocument> flow;
    std::optional<std::vector<LookColour>> background;
    std::optional<std::vector<ShadowDocument>> shadows;
    std::optional<HaloDocument> halo;
    // Read leniently: looks written before these two existed carry other values there.
    std::optional<json::Value> inner;
    std::optional<json::Value> stars;
    std::optional<LookColour> text_glow;
    std::optional<std::string> motion;
    std::optional<bool> bold;
    std::optional<std::string> giant;
};

template <std::same_as<ShadowDocument> S>
constexpr auto describe(json::As<S>) {
    return json::record("LookShadow", json::required("blur", &S::blur),
                        json::required("color", &S::color));
}
template <std::same_as<HaloDocument> S>
constexpr auto describe(json::As<S>) {
    return json::record("LookHalo", json::optional("spread", &S::spread),
                        json::optional("radius", &S::radius), json::optional("stops", &S::stops),
                        json::optional("blur", &S::blur), json::optional("opacity", &S::opacity),
                        json::optional("pulse_ms", &S::pulse_ms));
}
template <std::same_as<FlowDocument> S>
constexpr auto describe(json::As<S>) {
    return json::record("LookFlow", json::optional("tile", &S::tile), json::optional("ms", &S::ms),
                        json::optional("alternate", &S::alternate));
}
template <std::same_as<LookDocument> S>
constexpr auto describe(json::As<S>) {
    return json::record("Look", json::optional("key", &S::key), json::optional("kind", &S::kind),
                        json::optional("radius", &S::radius), json::optional("pad", &S::pad),
                        json::optional("stops", &S::stops), json::optional("flow", &S::flow),
                        json::optional("background", &S::background),
                        json::optional("shadows", &S::shadows), json::optional("halo", &S::halo),
                        json::optional("inner", &S::inner), json::optional("stars", &S::stars),
                        json::optional("text_glow", &S::text_glow),
                        json::optional("motion", &S::motion), json::optional("bold", &S::bold),
                        json::optional("giant", &S::giant));
}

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

// A size of the look: finite and not negative.
std::optional<float> look_size(std::optional<double> value) {
    const double v = value.value_or(0);
    if (!std::isfinite(v) || v < 0) {
        return std::nullopt;
    }
    return static_cast<float>(std::min(v, 1e6));
}

// A colour of a member read leniently: none unless the value is [r, g, b, a].
std::optional<LookColour> lenient_colour(const json::Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    auto colour = json::read_value<LookColour>(*value);
    return colour ? std::optional(*colour) : std::nullopt;
}

// Two values (rest and peak, lowest and highest), or the given pair when absent.
std::optional<std::array<float, 2>> look_pair(const std::optional<std::vector<double>>& values,
                                              std::array<float, 2> absent) {
    if (!values) {
        return absent;
    }
    if (values->size() != 2) {
        return std::nullopt;
    }
    std::array<float, 2> out{};
    for (size_t i = 0; i < 2; ++i) {
        std::optional<float> v = look_size((*values)[i]);
        if (!v) {
            return std::nullopt;
        }
        out[i] = *v;
    }
    return out;
}

std::optional<Look> look_from(const LookDocument& doc) {
    Look look;
    look.key = doc.key.value_or("");
    look.kind = doc.kind.value_or("");
    std::optional<float> radius = look_size(doc.radius);
    std::optional<float> pad = look_size(doc.pad);
    if (!radius || !pad) {
        return std::nullopt;
    }
    look.radius = *radius;
    look.pad = *pad;
    look.stops = doc.stops.value_or(std::vector<LookColour>{});
    look.background = doc.background.value_or(std::vector<LookColour>{});
    if (doc.flow) {
        const double tile = doc.flow->tile.value_or(1);
        if (!std::isfinite(tile) || tile <= 0) {
            return std::nullopt;
        }
        look.flow = LookFlowField{static_cast<float>(std::min(tile, 1e6)), doc.flow->ms.value_or(0),
                                  doc.flow->alternate.value_or(false)};
    }
    for (const ShadowDocument& shadow : doc.shadows.value_or(std::vector<ShadowDocument>{})) {
        std::optional<float> blur = look_size(shadow.blur);
        if (!blur) {
            return std::nullopt;
        }
        look.shadows.push_back({*blur, shadow.color});
    }
    if (doc.halo) {
        LookHaloField halo;
        std::optional<float> spread = look_size(doc.halo->spread);
        std::optional<float> halo_radius = look_size(doc.halo->radius);
        std::optional<std::array<float, 2>> blur = look_pair(doc.halo->blur, {0, 0});
        std::optional<std::array<float, 2>> opacity = look_pair(doc.halo->opacity, {1, 1});
        if (!spread || !halo_radius || !blur || !opacity) {
            return std::nullopt;
        }
        halo.spread = *spread;
        halo.radius = *halo_radius;
        halo.stops = doc.halo->stops.value_or(std::vector<LookColour>{});
        halo.blur = *blur;
        halo.opacity = *opacity;
        halo.pulse_ms = doc.halo->pulse_ms.value_or(0);
        look.halo = std::move(halo);
    }
    look.inner = lenient_colour(doc.inner ? &*doc.inner : nullptr);
    if (doc.stars) {
        const json::Value* wash = doc.stars->find("wash");
        const std::optional<LookColour> colour = lenient_colour(doc.stars->find("accent"));
        if (colour) {
            look.stars =
                LookStars{*colour, wash && wash->if_string() ? *wash->if_string() : std::string()};
        }
    }
    look.text_glow = doc.text_glow;
    look.motion = doc.motion;
    look.bold = doc.bold.value_or(false);
    look.giant = doc.giant;
    return look;
}

json::Value colour_value(const LookColour& colour) {
    json::Array out;
    for (const uint8_t channel : colour) {
        out.emplace_back(static_cast<uint64_t>(channel));
    }
    return out;
}

json::Value colours_value(const std::vector<LookColour>& colours) {
    json::Array out;
    for (const LookColour& colour : colours) {
        out.push_back(colour_value(colour));
    }
    return out;
}

json::Value optional_colour(const std::optional<LookColour>& colour) {
    return colour ? colour_value(*colour) : json::Value();
}

// A 32-bit float widened; one that is not finite is null.
json::Value float_value(float value) {
    return std::isfinite(value) ? json::Value(static_cast<double>(value)) : json::Value();
}

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

json::Value pair_value(const std::array<float, 2>& pair) {
    return json::Array{float_value(pair[0]), float_value(pair[1])};
}

}  // namespace

json::Value message_look_value(const Look& look) {
    json::Object out;
    out["key"] = look.key;
    out["kind"] = look.kind;
    out["radius"] = float_value(look.radius);
    out["pad"] = float_value(look.pad);
    out["stops"] = colours_value(look.stops);
    out["flow"] = json::Value();
    if (look.flow) {
        out["flow"] = json::Object{{"tile", float_value(look.flow->tile)},
                                   {"ms", look.flow->period_ms},
                                   {"alternate", look.flow->alternate}};
    }
    out["background"] = colours_value(look.background);
    json::Array shadows;
    for (const LookShadow& shadow : look.shadows) {
        shadows.emplace_back(json::Object{{"blur", float_value(shadow.blur)},
                                          {"color", colour_value(shadow.colour)}});
    }
    out["shadows"] = std::move(shadows);
    out["halo"] = json::Value();
    if (look.halo) {
        const LookHaloField& halo = *look.halo;
        out["halo"] = json::Object{
            {"spread", float_value(halo.spread)},  {"radius", float_value(halo.radius)},
            {"stops", colours_value(halo.stops)},  {"blur", pair_value(halo.blur)},
            {"opacity", pair_value(halo.opacity)}, {"pulse_ms", halo.pulse_ms}};
    }
    out["inner"] = optional_colour(look.inner);
    out["stars"] = json::Value();
    if (look.stars) {
        out["stars"] =
            json::Object{{"accent", colour_value(look.stars->accent)}, {"wash", look.stars->wash}};
    }
    out["text_glow"] = optional_colour(look.text_glow);
    out["motion"] = optional_text(look.motion);
    out["bold"] = look.bold;
    out["giant"] = optional_text(look.giant);
    return out;
}

std::optional<LookColour> parse_look_colour(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) {
        return std::nullopt;
    }
    LookColour colour{0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = hex_digit(text[i + 1]);
        const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        colour[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    return colour;
}

std::optional<Look> read_message_look(const json::Value& meta, bool overlay) {
    const json::Value* effect = meta.find("effect");
    const json::Value* look =
        effect != nullptr ? effect->find(overlay ? "overlay" : "dock") : nullptr;
    if (look == nullptr || !look->is_object()) {
        return std::nullopt;
    }
    auto doc = json::read_value<LookDocument>(*look);
    if (!doc) {
        return std::nullopt;
    }
    return look_from(*doc);
}

}  // namespace tandra::chat
