#include "theme/engine/palette_draft.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

#include "theme/engine/theme.h"

namespace tandra {

const QList<ContrastPair>& contrastPairs() {
    static const QList<ContrastPair> pairs = [] {
        struct Row {
            const char* foreground;
            const char* background;
            const char* beneath;
            double minimum;
            const char* description;
        };
        static const Row rows[] = {
            {"color.text", "color.window", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on the window background")},
            {"color.text", "color.surface", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on panels")},
            {"color.text", "color.surface.raised", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text in inputs and buttons")},
            {"color.text", "color.field.focus", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text in a focused field")},
            {"color.text", "color.surface.card", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on cards and rows")},
            {"color.text", "color.dropdown", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text in dropdowns")},
            {"color.text", "color.surface.overlay", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text in menus")},
            {"color.text", "color.surface.sunken", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on recessed areas")},
            {"color.text", "color.selection", "color.surface", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on selected rows")},
            {"color.text", "color.hover", "color.surface.raised", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on a hovered button")},
            {"color.text.secondary", "color.surface", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Secondary text on panels")},
            {"color.text.secondary", "color.surface.raised", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Secondary text in inputs and buttons")},
            {"color.text.secondary", "color.surface.card", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Secondary text on cards and rows")},
            {"color.text.secondary", "color.window", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Secondary text on the window background")},
            {"color.text.secondary", "color.dropdown", "", 3, QT_TRANSLATE_NOOP("ThemeTokens", "Dropdown arrows")},
            {"color.text.tertiary", "color.surface", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Captions on panels")},
            {"color.text.tertiary", "color.surface.raised", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Placeholder text in inputs")},
            {"color.text.disabled", "color.surface.raised", "", 1.5, QT_TRANSLATE_NOOP("ThemeTokens", "Disabled buttons")},
            {"color.text.disabled", "color.surface", "", 1.5, QT_TRANSLATE_NOOP("ThemeTokens", "Disabled fields")},
            {"color.text.disabled", "color.surface.overlay", "", 1.5, QT_TRANSLATE_NOOP("ThemeTokens", "Disabled menu items")},
            {"color.accent.text", "color.accent", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on the accent (primary buttons)")},
            {"color.accent.text", "color.accent.hover", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on a hovered primary button")},
            {"color.accent.text", "color.accent.pressed", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text on a pressed primary button")},
            {"color.live.text", "color.live", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "LIVE badge text")},
            {"color.warning.text", "color.warning", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Go live button text while reconnecting")},
            {"color.tooltip.text", "color.tooltip", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Tooltip text")},
            {"color.accent.strong", "color.surface", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Links on panels")},
            {"color.danger", "color.surface", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Error text on panels")},
            {"color.danger", "color.surface.card", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Error text on cards and rows")},
            {"color.danger.text", "color.danger", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "Text of delete buttons")},
            {"color.success", "color.surface.card", "", 4.5, QT_TRANSLATE_NOOP("ThemeTokens", "\"Allowed\" status text")},
            {"color.focus", "color.surface.raised", "", 3, QT_TRANSLATE_NOOP("ThemeTokens", "Focus ring around inputs")},
            {"color.focus", "color.dropdown", "", 3, QT_TRANSLATE_NOOP("ThemeTokens", "Focus ring around dropdowns")},
            {"color.accent.strong", "color.surface", "", 3, QT_TRANSLATE_NOOP("ThemeTokens", "Checked boxes and sliders")},
            {"color.live", "color.surface", "", 3, QT_TRANSLATE_NOOP("ThemeTokens", "On-air dot in the scenes list")},
            {"color.preview.selection", "color.preview.backdrop", "", 3, QT_TRANSLATE_NOOP("ThemeTokens", "Selected layer outline in the preview")},
        };
        QList<ContrastPair> list;
        for (const Row& row : rows) {
            list.append({QLatin1String(row.foreground), QLatin1String(row.background), QLatin1String(row.beneath),
                         row.minimum, QCoreApplication::translate("ThemeTokens", row.description)});
        }
        return list;
    }();
    return pairs;
}

double contrastPairRatio(const ContrastPair& pair, const ColourLookup& lookup) {
    const QColor base = colour::over(lookup(QStringLiteral("color.window")), QColor(Qt::black));
    const QColor under = pair.beneath.isEmpty() ? base : colour::over(lookup(pair.beneath), base);
    const QColor background = colour::over(lookup(pair.background), under);
    return colour::contrastRatio(lookup(pair.foreground), background);
}

namespace {

QString lightnessVariant(const QColor& accent, double step) {
    colour::OkLch lch = colour::toOkLch(accent);
    lch.lightness += step;
    return colour::fromOkLch(lch).name(QColor::HexRgb).toUpper();
}

}  // namespace

QString accentHoverVariant(const QColor& accent) {
    return lightnessVariant(accent, 0.04);
}

QString accentPressedVariant(const QColor& accent) {
    return lightnessVariant(accent, -0.05);
}

namespace palette {

QString tokenColorText(const QColor& colour) {
    if (colour.alpha() == 255) {
        return colour.name(QColor::HexRgb).toUpper();
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'g', 3));
}

void Draft::set(const QString& token, const QColor& colour) {
    colors.insert(token, colour);
    values.insert(token, tokenColorText(colour));
}

void Draft::ref(const QString& target, const QString& source, int percent) {
    QColor colour = colors.value(source);
    if (percent <= 99 && colour.isValid()) {
        const float alpha = static_cast<float>(colour.alphaF());
        colour.setAlphaF(static_cast<float>(static_cast<double>(alpha * static_cast<float>(percent)) / 100.0));
    }
    colors.insert(target, colour);
    values.insert(target, percent <= 99 ? QStringLiteral("{%1} @ %2%").arg(source).arg(percent)
                                        : QStringLiteral("{%1}").arg(source));
}

void Draft::overlay(const QString& token, bool dark, double alpha) {
    QColor colour = dark ? QColor(Qt::white) : QColor(Qt::black);
    colour.setAlphaF(static_cast<float>(alpha));
    colors.insert(token, colour);
    values.insert(token, QStringLiteral("rgba(%1, %1, %1, %2)")
                             .arg(dark ? 255 : 0)
                             .arg(QString::number(alpha, 'g', QLocale::FloatingPointShortest)));
}

void Draft::setText(const QString& token, const QString& text) {
    static const QRegularExpression reference(QStringLiteral(R"(^\{([a-z0-9.\-]+)\}(?:\s*@\s*(\d+)%)?$)"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch match = reference.match(trimmed); match.hasMatch()) {
        ref(token, match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 100);
        return;
    }
    QColor colour;
    if (parseColor(trimmed, colour)) {
        set(token, colour);
    }
}

QJsonObject Draft::toJson() const {
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

bool Draft::passes(const QSet<QString>& touched) const {
    const ColourLookup lookup = [this](const QString& token) { return colors.value(token, QColor(Qt::magenta)); };
    if (!colors.contains(QStringLiteral("color.window"))) {
        return true;
    }
    for (const ContrastPair& pair : contrastPairs()) {
        if (pair.minimum <= 0) {
            continue;
        }
        if (!touched.contains(pair.foreground) && !touched.contains(pair.background) &&
            (pair.beneath.isEmpty() || !touched.contains(pair.beneath))) {
            continue;
        }
        if (!colors.contains(pair.foreground) || !colors.contains(pair.background) ||
            (!pair.beneath.isEmpty() && !colors.contains(pair.beneath))) {
            continue;
        }
        if (contrastPairRatio(pair, lookup) < pair.minimum + 0.05) {
            return false;
        }
    }
    return true;
}

QColor walkLightness(const colour::OkLch& start, bool lighter, const std::function<bool(const QColor&)>& accepts) {
    colour::OkLch current = start;
    for (int asked = 0; asked < 400; ++asked) {
        const QColor candidate = colour::fromOkLch(current);
        if (accepts(candidate)) {
            return candidate;
        }
        current.lightness += lighter ? 0.0025 : -0.0025;
        if (current.lightness >= 1 || current.lightness <= 0) {
            break;
        }
    }
    const QColor last = lighter ? QColor(Qt::white) : QColor(Qt::black);
    accepts(last);
    return last;
}

QColor place(Draft& draft, const QString& token, const colour::OkLch& start, bool lighter) {
    return walkLightness(start, lighter, [&](const QColor& candidate) {
        draft.set(token, candidate);
        return draft.passes({token});
    });
}

}  // namespace palette
}  // namespace tandra
