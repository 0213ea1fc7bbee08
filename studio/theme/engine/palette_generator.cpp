#include "theme/engine/palette_generator.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "theme/colour/colour.h"
#include "theme/engine/accent_family.h"

namespace tandra::palette {

Generated fromAccent(const QColor& accent, Appearance appearance) {
    const bool dark = appearance == Appearance::Dark;
    const colour::OkLch lch = colour::toOkLch(colour::over(accent, QColor(Qt::black)));
    const double n = std::min(lch.chroma, 0.12) * 0.08;
    const double H = lch.hue;
    const auto neutral = [&](double L) { return colour::fromOkLch({L, n, H}); };
    Draft draft;

    draft.set("color.window", neutral(dark ? 0.159 : 0.93));
    draft.set("color.surface", dark ? neutral(0.187) : colour::fromOkLch({0.965, 0.6 * n, H}));
    draft.set("color.surface.raised", dark ? neutral(0.223) : QColor(Qt::white));
    draft.ref("color.surface.card", "color.surface.raised", 100);
    draft.ref("color.field.focus", "color.surface.raised", 100);
    draft.set("color.surface.sunken", neutral(dark ? 0.146 : 0.908));
    draft.set("color.surface.overlay", dark ? neutral(0.24) : QColor(Qt::white));

    draft.overlay("color.hover", dark, 0.045);
    draft.overlay("color.pressed", dark, dark ? 0.08 : 0.085);
    draft.overlay("color.border", dark, dark ? 0.07 : 0.09);
    draft.ref("color.dropdown", "color.surface.raised", 100);
    draft.ref("color.dropdown.border", "color.border", 100);
    draft.overlay("color.border.strong", dark, dark ? 0.13 : 0.17);
    draft.overlay("color.divider", dark, dark ? 0.06 : 0.07);
    draft.overlay("color.scrollbar", dark, dark ? 0.14 : 0.18);
    draft.overlay("color.scrollbar.hover", dark, dark ? 0.26 : 0.32);

    const struct {
        const char* token;
        double darkL;
        double lightL;
    } texts[] = {
        {"color.text", 0.945, 0.235},
        {"color.text.secondary", 0.74, 0.47},
        {"color.text.tertiary", 0.62, 0.56},
        {"color.text.disabled", 0.43, 0.79},
    };
    for (const auto& text : texts) {
        place(draft, QLatin1String(text.token), {dark ? text.darkL : text.lightL, n, H}, dark);
    }

    draft.set("color.preview.backdrop", neutral(dark ? 0.135 : 0.286));
    draft.overlay("color.preview.canvas-edge", dark, dark ? 0.1 : 0.3);
    draft.set("color.preview.handle", QColor(Qt::white));
    draft.set("color.preview.guide", QColor("#FF3B8B"));
    draft.overlay("color.preview.grid", true, 0.1);
    draft.set("color.tooltip", neutral(dark ? 0.29 : 0.23));
    place(draft, "color.tooltip.text", {dark ? 0.96 : 1.0, 0.5 * n, H}, true);

    const ColourLookup colorOf = [&draft](const QString& token) { return draft.colors.value(token); };
    const QJsonObject family = accentFamily(accent, colorOf, appearance, true);
    QStringList keys = family.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        draft.setText(key, family.value(key).toString());
    }

    draft.set("color.live.text", QColor(Qt::white));
    place(draft, "color.live", colour::toOkLch(QColor(dark ? "#D42D25" : "#D02C24")), false);

    const colour::OkLch warning = colour::toOkLch(QColor("#FF7A00"));
    const auto warningText = [&](double hue) {
        draft.set("color.warning.text", colour::fromOkLch({0.19, std::min(warning.chroma, 0.04), hue}));
    };
    warningText(warning.hue);
    const QColor accentColour = draft.colors.value("color.accent");
    QColor best;
    double bestDistance = -1;
    for (const int offset : {0, 8, -8, 16, -16, 24, -24, 32, -32}) {
        const double hue = std::fmod(warning.hue + offset + 360, 360);
        warningText(hue);
        const QColor placed = place(draft, "color.warning", {warning.lightness, warning.chroma, hue}, true);
        const double distance = colour::deltaE2000(colour::toLab(accentColour), colour::toLab(placed));
        if (distance > bestDistance) {
            bestDistance = distance;
            best = placed;
        }
        if (distance >= 22) {
            break;
        }
    }
    const colour::OkLch bestLch = colour::toOkLch(best);
    draft.set("color.warning.text", colour::fromOkLch({0.19, std::min(bestLch.chroma, 0.04), bestLch.hue}));
    draft.set("color.warning", best);

    const QColor dangerBase(dark ? "#FF453A" : "#FF3B30");
    draft.set("color.danger.text", colour::readableTextOn(dangerBase));
    const QColor danger = place(draft, "color.danger", colour::toOkLch(dangerBase), dark);
    draft.set("color.danger.text", colour::readableTextOn(danger));

    place(draft, "color.success", colour::toOkLch(QColor(dark ? "#30D158" : "#248A3D")), dark);

    Generated generated;
    generated.appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
    generated.extends = dark ? QStringLiteral("studio-dark") : QStringLiteral("studio-light");
    generated.tokens = draft.toJson();
    generated.accent = draft.colors.value("color.accent");
    return generated;
}

}  // namespace tandra::palette
