#include "theme/engine/contrast_refit.h"

#include <QList>
#include <QStringList>

#include <cmath>
#include <limits>

#include "theme/colour/colour.h"
#include "theme/engine/palette_draft.h"

namespace tandra::palette {
namespace {

const QStringList& fittableTokens() {
    static const QStringList tokens = {
        "color.live",          "color.danger",         "color.text",          "color.selection",
        "color.text.secondary", "color.text.tertiary", "color.text.disabled", "color.accent.text",
        "color.accent.hover",  "color.accent.pressed", "color.accent.strong", "color.focus",
        "color.preview.selection", "color.live.text",  "color.warning.text",  "color.danger.text",
        "color.success",       "color.tooltip.text",
    };
    return tokens;
}

const QSet<QString>& accentBackgroundTokens() {
    static const QSet<QString> tokens = {"color.selection", "color.accent.hover", "color.accent.pressed"};
    return tokens;
}

const QSet<QString>& statusTokens() {
    static const QSet<QString> tokens = {"color.live", "color.warning", "color.danger", "color.success"};
    return tokens;
}

enum class Candidate { White, Black, DarkTint, Readable };

struct TextOnColour {
    QString background;
    QList<Candidate> candidates;
};

const QHash<QString, TextOnColour>& textOnColorBackgrounds() {
    static const QHash<QString, TextOnColour> table = {
        {"color.live.text", {"color.live", {Candidate::White, Candidate::DarkTint, Candidate::Black}}},
        {"color.warning.text", {"color.warning", {Candidate::DarkTint, Candidate::Black, Candidate::White}}},
        {"color.danger.text",
         {"color.danger", {Candidate::Readable, Candidate::DarkTint, Candidate::White, Candidate::Black}}},
        {"color.accent.text", {"color.accent", {Candidate::DarkTint, Candidate::White, Candidate::Black}}},
    };
    return table;
}

struct FitState {
    QHash<QString, Fitted> fitted;
    const QHash<QString, QColor>& colors;
    const QHash<QString, TokenRef>& refs;

    QColor color(const QString& token, int depth = 0) const {
        if (const auto found = fitted.constFind(token); found != fitted.cend()) {
            return found->color;
        }
        if (const auto ref = refs.constFind(token); ref != refs.cend() && depth < 16 &&
                                                    (colors.contains(ref->token) || fitted.contains(ref->token))) {
            QColor colour = color(ref->token, depth + 1);
            if (ref->alpha < 1) {
                colour.setAlphaF(static_cast<float>(colour.alphaF() * ref->alpha));
            }
            return colour;
        }
        return colors.value(token, QColor(Qt::magenta));
    }
    ColourLookup colorOf() const {
        return [this](const QString& token) { return color(token); };
    }
};

QColor withAlpha(QColor colour, double alpha) {
    if (alpha < 1) {
        colour.setAlphaF(static_cast<float>(alpha));
    }
    return colour;
}

}  // namespace

QString hexColorText(const QColor& colour) {
    QString text = QStringLiteral("#%1%2%3")
                       .arg(colour.red(), 2, 16, QLatin1Char('0'))
                       .arg(colour.green(), 2, 16, QLatin1Char('0'))
                       .arg(colour.blue(), 2, 16, QLatin1Char('0'));
    if (colour.alpha() != 255) {
        text += QStringLiteral("%1").arg(colour.alpha(), 2, 16, QLatin1Char('0'));
    }
    return text.toUpper();
}

QHash<QString, Fitted> refit(const QHash<QString, QColor>& colours, const QHash<QString, TokenRef>& references,
                             const QSet<QString>& derived) {
    FitState state{{}, colours, references};
    for (const QString& t : fittableTokens()) {
        if (!derived.contains(t)) {
            continue;
        }
        QList<const ContrastPair*> relevant;
        for (const ContrastPair& pair : contrastPairs()) {
            if (pair.minimum <= 0) {
                continue;
            }
            const bool onDerivedAccentBackground =
                accentBackgroundTokens().contains(pair.background) && derived.contains(pair.background);
            if (pair.foreground == t && !onDerivedAccentBackground) {
                relevant.append(&pair);
            } else if ((pair.background == t || pair.beneath == t) && accentBackgroundTokens().contains(t)) {
                relevant.append(&pair);
            }
        }
        const auto allPass = [&](double margin) {
            const ColourLookup lookup = state.colorOf();
            for (const ContrastPair* pair : relevant) {
                if (contrastPairRatio(*pair, lookup) < pair->minimum + margin) {
                    return false;
                }
            }
            return true;
        };
        if (relevant.isEmpty() || allPass(0)) {
            continue;
        }
        const auto tryValue = [&](const QColor& colour, const QString& text) {
            state.fitted.insert(t, {text, colour});
            return allPass(0.05);
        };
        const QColor cur = state.color(t);

        if (const auto onColour = textOnColorBackgrounds().constFind(t); onColour != textOnColorBackgrounds().cend()) {
            const QColor window = colour::over(state.color(QStringLiteral("color.window")), QColor(Qt::black));
            const QColor background = colour::over(state.color(onColour->background), window);
            const colour::OkLch lch = colour::toOkLch(background);
            bool done = false;
            for (const Candidate kind : onColour->candidates) {
                QColor c;
                switch (kind) {
                    case Candidate::White: c = Qt::white; break;
                    case Candidate::Black: c = Qt::black; break;
                    case Candidate::DarkTint: c = colour::fromOkLch({0.19, std::min(0.04, lch.chroma), lch.hue}); break;
                    case Candidate::Readable: c = colour::readableTextOn(background); break;
                }
                if (tryValue(c, hexColorText(c))) {
                    done = true;
                    break;
                }
            }
            if (done) {
                continue;
            }
        }

        if (const auto ref = references.constFind(t);
            ref != references.cend() && (t == QLatin1String("color.selection") || ref->alpha < 1)) {
            const int n = static_cast<int>(std::lround(ref->alpha * 100));
            QList<int> percents;
            if (t == QLatin1String("color.selection")) {
                for (int p = n - 1; p >= 4; --p) {
                    percents.append(p);
                }
            } else {
                for (int p = (n / 5 + 1) * 5; p <= 100; p += 5) {
                    percents.append(p);
                }
            }
            bool done = false;
            for (const int p : percents) {
                QColor c = state.color(ref->token);
                if (p < 100) {
                    const float alpha = static_cast<float>(c.alphaF());
                    c.setAlphaF(static_cast<float>(static_cast<double>(alpha * static_cast<float>(p)) / 100.0));
                }
                const QString text = p < 100 ? QStringLiteral("{%1} @ %2%").arg(ref->token).arg(p)
                                             : QStringLiteral("{%1}").arg(ref->token);
                if (tryValue(c, text)) {
                    done = true;
                    break;
                }
            }
            if (done) {
                continue;
            }
            state.fitted.remove(t);
        }

        QColor opaque = cur;
        opaque.setAlpha(255);
        const colour::OkLch start = colour::toOkLch(opaque);
        const double a = cur.alphaF();
        const double k = statusTokens().contains(t) && start.chroma > 0.05 ? std::min(0.5 * start.chroma, 0.08) : 0;
        const auto chromaOf = [](QColor c) {
            c.setAlpha(255);
            return colour::toOkLch(c).chroma;
        };
        QColor best;
        double bestDistance = std::numeric_limits<double>::max();
        for (const double direction : {1.0, -1.0}) {
            for (int i = 1; i <= 400; ++i) {
                const double L = start.lightness + direction * i * 0.0025;
                const QColor c = withAlpha(colour::fromOkLch({std::clamp(L, 0.0, 1.0), start.chroma, start.hue}), a);
                if (k > 0 && chromaOf(c) < k) {
                    break;
                }
                if (tryValue(c, hexColorText(c))) {
                    const double distance = colour::deltaE2000(colour::toLab(cur), colour::toLab(c));
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = c;
                    }
                    break;
                }
                if (L <= 0 || L >= 1) {
                    break;
                }
            }
        }
        if (best.isValid()) {
            state.fitted.insert(t, {hexColorText(best), best});
            continue;
        }

        state.fitted.remove(t);
        const auto score = [&] {
            const ColourLookup lookup = state.colorOf();
            double least = 100;
            for (const ContrastPair* pair : relevant) {
                least = std::min(least, contrastPairRatio(*pair, lookup) / pair->minimum);
            }
            return least;
        };
        double bestScore = score();
        QColor leastBad;
        for (int j = 0; j <= 400; ++j) {
            const QColor c = withAlpha(colour::fromOkLch({j / 400.0, start.chroma, start.hue}), a);
            if (k > 0 && chromaOf(c) < k) {
                continue;
            }
            state.fitted.insert(t, {hexColorText(c), c});
            const double s = score();
            if (s > bestScore + 1e-9) {
                bestScore = s;
                leastBad = c;
            }
        }
        if (leastBad.isValid()) {
            state.fitted.insert(t, {hexColorText(leastBad), leastBad});
        } else {
            state.fitted.remove(t);
        }
    }
    return state.fitted;
}

}  // namespace tandra::palette
