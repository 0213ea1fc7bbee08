#include "import-obs/scenes/move_framings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "import-obs/scenes/layer_placement.h"
#include "import-obs/obs_json.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

// How a Move filter's value v meets the item's own value b, by the sign text's first character.
double signed_value(const json::Value& holder, std::string_view sign_key, bool relative, double v,
                    double b) {
    char sign = '+';
    if (!relative) {
        const std::string text = obs_json::text_or(holder, sign_key, "");
        sign = text.empty() ? '=' : text.front();
    }
    switch (sign) {
        case '*': return v * b;
        case '+': return v + b;
        case '-': return b - v;
        case '/': return v == 0 ? b : b / v;
        default: return v;
    }
}

json::Value vec2(std::pair<double, double> v) {
    json::Object object;
    object["x"] = json::Value(v.first);
    object["y"] = json::Value(v.second);
    return json::Value(std::move(object));
}

uint32_t crop_side(double value) {
    if (std::isnan(value) || value < 0) {
        return 0;
    }
    return static_cast<uint32_t>(std::min(std::round(value), 4294967295.0));
}

Easing move_easing(const json::Value& settings) {
    EaseMode mode = EaseMode::in_out;
    bool eased = true;
    if (const std::optional<int64_t> match =
            obs_json::integer_member(settings, "easing_match", std::nullopt);
        match && *match >= 0) {
        if (*match == 1) {
            mode = EaseMode::in;
        } else if (*match == 2) {
            mode = EaseMode::out;
        } else if (*match != 3) {
            eased = false;
        }
    }
    Curve curve = Curve::cubic;
    if (const std::optional<int64_t> function =
            obs_json::integer_member(settings, "easing_function_match", std::nullopt);
        function && *function >= 1 && *function <= 10) {
        curve = static_cast<Curve>(*function);
    }
    return eased ? Easing{curve, mode} : Easing{Curve::linear, EaseMode::in_out};
}

}  // namespace

std::pair<double, double> read_move_vec2(const json::Value& settings, bool relative,
                                         std::string_view key, std::pair<double, double> base) {
    const json::Value* pair = obs_json::object_member(settings, key);
    if (pair == nullptr) {
        return base;
    }
    const auto axis = [&](std::string_view name, std::string_view sign, double b) {
        const std::optional<double> v = obs_json::number_member(*pair, name);
        return v ? signed_value(*pair, sign, relative, *v, b) : b;
    };
    return {axis("x", "x_sign", base.first), axis("y", "y_sign", base.second)};
}

std::vector<MoveFraming> convert_move_framings(const json::Value& container,
                                               const json::Value& item, double reference,
                                               std::string_view container_name,
                                               ImportReport& report) {
    std::vector<MoveFraming> framings;
    const json::Value* filters = obs_json::member(container, "filters");
    if (filters == nullptr || !filters->is_array()) {
        return framings;
    }
    const std::string item_name = obs_json::text_or(item, "name", "");
    const Transform own = transform_from_obs_item(item, reference);
    for (const json::Value& filter : *filters->if_array()) {
        const json::Value* settings = obs_json::member(filter, "settings");
        const json::Value* source = obs_json::at_pointer(filter, "/settings/source");
        if (!filter.is_object() || obs_json::text_or(filter, "id", "") != "move_source_filter" ||
            settings == nullptr || source == nullptr || !source->is_string() ||
            *source->if_string() != item_name ||
            obs_json::bool_member(*settings, "transform") == false) {
            continue;
        }
        const bool relative = obs_json::is_true(*settings, "transform_relative");
        // The item as the filter leaves it, placed by the same rules as the item itself.
        json::Value moved = item;
        json::Object& fields = *moved.if_object();
        fields["pos"] = vec2(read_move_vec2(*settings, relative, "pos", obs_json::read_vec2(item, "pos")));
        fields["scale"] =
            vec2(read_move_vec2(*settings, relative, "scale", obs_json::read_vec2(item, "scale")));
        fields["bounds"] =
            vec2(read_move_vec2(*settings, relative, "bounds", obs_json::read_vec2(item, "bounds")));
        const double rot = obs_json::number_member(item, "rot").value_or(0);
        const std::optional<double> turn = obs_json::number_member(*settings, "rot");
        fields["rot"] = json::Value(turn ? signed_value(*settings, "rot_sign", relative, *turn, rot)
                                         : rot);
        Transform transform = transform_from_obs_item(moved, reference);
        transform.anchor = own.anchor;

        Framing framing;
        framing.id = new_id();
        framing.placement = Free{transform};
        const json::Value* crop = obs_json::object_member(*settings, "crop");
        std::array<uint32_t, 4> sides{};
        constexpr std::array<std::string_view, 4> names{"left", "top", "right", "bottom"};
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string key = "crop_" + std::string(names[i]);
            const double base = obs_json::number_member(item, key).value_or(0);
            double value = base;
            if (crop != nullptr) {
                if (const std::optional<double> v = obs_json::number_member(*crop, names[i])) {
                    value = signed_value(*crop, std::string(names[i]) + "_sign", relative, *v, base);
                }
            } else if (const std::optional<double> v = obs_json::number_member(*settings, key)) {
                value = *v;
            }
            sides[i] = crop_side(value);
        }
        framing.crop = CropPx{sides[0], sides[1], sides[2], sides[3]};
        framing.duration_ms = 300;
        if (obs_json::bool_member(*settings, "custom_duration") != false) {
            if (const std::optional<uint64_t> ms = obs_json::unsigned_member(*settings, "duration")) {
                framing.duration_ms = static_cast<uint32_t>(std::min<uint64_t>(*ms, 60000));
            }
        }
        framing.easing = move_easing(*settings);

        const std::string wanted = obs_json::text_or(filter, "name", "Framing");
        const auto taken = [&](const std::string& name) {
            const std::string lower = to_lower(name);
            return std::ranges::any_of(framings, [&](const MoveFraming& f) {
                return to_lower(f.framing.name) == lower;
            });
        };
        framing.name = wanted;
        for (uint64_t n = 2; taken(framing.name); ++n) {
            framing.name = fmt::format("{} ({})", wanted, n);
        }
        if (framing.name != wanted) {
            report.name_changes.push_back(
                {fmt::format("framing of \"{}\" in \"{}\"", item_name, container_name), wanted,
                 framing.name});
        }
        ++report.filters_imported["move_source_filter"];
        framings.push_back(MoveFraming{std::move(framing), wanted});
    }
    return framings;
}

}  // namespace tandra
