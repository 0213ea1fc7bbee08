#pragma once
// A resolved theme: its header and every token's final value, a colour, a number or a text,
// and the one reader of colour texts that theme files, documents and colour fields share.

#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>

namespace tandra {

struct Theme {
    QString id;
    QString name;
    QString author;
    QString appearance;
    QString extends;
    QString path;
    bool builtIn = false;
    bool followSystemAccent = false;
    QHash<QString, QVariant> tokens;

    // Magenta for a missing token or a number: the visible sign of a colour the theme lacks.
    QColor color(const QString& token) const;
    // Rounded half away from zero; 0 when missing.
    int number(const QString& token) const;
    double numberF(const QString& token) const;
    QString string(const QString& token) const;
};

// "#rgb", "#rrggbb", "#rrggbbaa" (alpha last), "rgb(r, g, b)" or "rgba(r, g, b, a)" with a
// from 0 to 1, white space around it allowed. False leaves `out` as it was.
bool parseColor(const QString& text, QColor& out);

}  // namespace tandra
