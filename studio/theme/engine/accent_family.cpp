#include "theme/engine/accent_family.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include "theme/engine/theme_contract.h"

namespace tandra::palette {
namespace {

struct AccentCandidate {
    QColor text;
    QColor accent;
    double shift = 0;
    double lowestContrast = 100;
};

const QString kAccent = QStringLiteral("color.accent");
const QString kHover = QStringLiteral("color.accent.hover");
const QString kPressed = QStringLiteral("color.accent.pressed");
const QString kText = QStringLiteral("color.accent.text");
const QString kStrong = QStringLiteral("color.accent.strong");
const QString kSelection = QStringLiteral("color.selection");
const QString kFocus = QStringLiteral("color.focus");
const QString kPreviewSelection = QStringLiteral("color.preview.selection");

QString upperName(const QColor& colour) {
    return colour.name(QColor::HexRgb).toUpper();
}

}  // namespace

const QStringList& accentFamilyTokens() {
    static const QStringList tokens = {kAccent, kHover, kPressed, kText, kStrong, kSelection, kFocus, kPreviewSelection};
    return tokens;
}

QJsonObject accentFamily(const QColor& accent, const ColourLookup& colorOf, Appearance appearance, bool fitAccent) {
    const bool dark = appearance == Appearance::Dark;
    const QStringList& family = accentFamilyTokens();
    Draft draft;
    for (const QString& name : themeContract()) {
        if (name.startsWith(QLatin1String("color.")) && !family.contains(name)) {
            draft.set(name, colorOf(name));
        }
    }
    const QColor base = colour::over(accent, QColor(Qt::black));
    const colour::OkLch lch = colour::toOkLch(base);
    const double hoverStep = dark ? 0.035 : -0.03;
    const double hoverFactor = dark ? 0.92 : 1.05;
    const double pressedStep = dark ? -0.045 : -0.065;
    const double pressedFactor = dark ? 1.05 : 1.1;
    const auto stateStep = [&](const QColor& x) {
        draft.set(kAccent, x);
        const colour::OkLch own = colour::toOkLch(x);
        draft.set(kHover, colour::fromOkLch({own.lightness + hoverStep, own.chroma * hoverFactor, own.hue}));
        draft.set(kPressed, colour::fromOkLch({own.lightness + pressedStep, own.chroma * pressedFactor, own.hue}));
    };
    const auto lowest = [&] {
        double least = 100;
        for (const QString& background : {kAccent, kHover, kPressed}) {
            least = std::min(least, colour::contrastRatio(draft.colors.value(kText), draft.colors.value(background)));
        }
        return least;
    };
    const QSet<QString> states = {kAccent, kHover, kPressed};
    const auto attempt = [&](const QColor& text, bool lighter) {
        draft.set(kText, text);
        AccentCandidate candidate;
        candidate.text = text;
        if (fitAccent) {
            const QColor found = walkLightness(lch, lighter, [&](const QColor& colour) {
                stateStep(colour);
                return draft.passes(states);
            });
            stateStep(found);
            candidate.accent = found;
            candidate.shift = colour::deltaE2000(colour::toLab(found), colour::toLab(colour::fromOkLch(lch)));
        } else {
            stateStep(base);
            candidate.accent = draft.colors.value(kAccent);
        }
        candidate.lowestContrast = lowest();
        return candidate;
    };
    const AccentCandidate a = attempt(colour::fromOkLch({0.19, std::min(0.04, lch.chroma), lch.hue}), true);
    const AccentCandidate b = attempt(QColor(Qt::white), false);
    const bool aWins = fitAccent ? (b.shift > a.shift || (b.shift == a.shift && a.lowestContrast >= b.lowestContrast))
                                 : a.lowestContrast >= b.lowestContrast;
    const AccentCandidate& winner = aWins ? a : b;
    draft.set(kText, winner.text);
    stateStep(winner.accent);

    QJsonObject out;
    out.insert(kAccent, upperName(draft.colors.value(kAccent)));
    out.insert(kHover, upperName(draft.colors.value(kHover)));
    out.insert(kPressed, upperName(draft.colors.value(kPressed)));
    out.insert(kText, upperName(winner.text));

    draft.ref(kStrong, kAccent, 100);
    if (draft.passes({kStrong})) {
        out.insert(kStrong, QStringLiteral("{color.accent}"));
    } else {
        out.insert(kStrong, upperName(place(draft, kStrong, colour::toOkLch(draft.colors.value(kAccent)), dark)));
    }
    for (int n = dark ? 22 : 36; n >= 4; --n) {
        draft.ref(kSelection, kAccent, n);
        if (draft.passes({kSelection})) {
            break;
        }
    }
    out.insert(kSelection, draft.values.value(kSelection));
    for (int n = 60; n <= 100; n += 5) {
        draft.ref(kFocus, kStrong, n);
        if (draft.passes({kFocus})) {
            break;
        }
    }
    out.insert(kFocus, draft.values.value(kFocus));
    draft.ref(kPreviewSelection, kAccent, 100);
    if (draft.passes({kPreviewSelection})) {
        out.insert(kPreviewSelection, QStringLiteral("{color.accent}"));
    } else {
        out.insert(kPreviewSelection,
                   upperName(place(draft, kPreviewSelection, colour::toOkLch(draft.colors.value(kAccent)), true)));
    }
    return out;
}

QColor pickAccent(const QList<MainColor>& colours) {
    if (colours.isEmpty()) {
        return QColor(QStringLiteral("#0A84FF"));
    }
    for (const bool filtered : {true, false}) {
        double best = -1;
        int chosen = -1;
        for (int i = 0; i < colours.size(); ++i) {
            const colour::Lab lab = colour::toLab(colours[i].color);
            const double chroma = std::hypot(lab.a, lab.b);
            double score = std::sqrt(colours[i].share) * chroma;
            if (filtered && (chroma < 15 || lab.L < 20 || lab.L > 95 || colours[i].share < 0.03)) {
                score = -1;
            }
            if (score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen >= 0 && best >= 0) {
            return colours[chosen].color;
        }
    }
    return colours.first().color;
}

}  // namespace tandra::palette
