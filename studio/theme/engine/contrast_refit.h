#pragma once
// The repair of derived colours whose contrast a child theme broke: of eighteen colour tokens, the
// derived ones that fail a contrast pair get a replacement: a ready-made text colour, another
// opacity of the reference they are made of, a lighter or darker version, or the least bad lightness.

#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>

namespace tandra::palette {

// A reference among the token values: the token named and the alpha factor 0..1.
struct TokenRef {
    QString token;
    double alpha = 1;
};

// A value the re-fit chose, as theme-file text and as the colour it stands for.
struct Fitted {
    QString text;
    QColor color;
};

// "#RRGGBB", with the alpha as two more digits when it is not opaque; upper case.
QString hexColorText(const QColor& colour);

// The tokens given new values, and only those.
QHash<QString, Fitted> refit(const QHash<QString, QColor>& colours, const QHash<QString, TokenRef>& references,
                             const QSet<QString>& derived);

}  // namespace tandra::palette
