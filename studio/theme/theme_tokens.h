#pragma once
// A copy of the theme last applied to the whole program, with a revision that grows on every
// change of the theme in effect, for what is not a widget: the state handed to remote-control
// clients follows it.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "theme/engine/theme.h"

namespace tandra {

class ThemeTokens : public QObject {
    Q_OBJECT
  public:
    static ThemeTokens& instance();

    // Keeps a copy of the theme, raises the revision and tells `changed`.
    void setTheme(const Theme& theme);
    // Every contract token the theme holds, by name.
    QVariantMap tokens() const;
    // The theme as remote-control clients read it: "id", "name", "appearance", "revision" and
    // "tokens", every contract token the theme holds: a colour as "#rrggbbaa" in lower case, a
    // text as it is (also one that reads as a number), a number as a number.
    QJsonObject remoteState() const;

    const Theme& theme() const { return theme_; }
    int revision() const { return revision_; }

  signals:
    void changed();

  private:
    ThemeTokens() = default;
    Theme theme_;
    int revision_ = 0;
};

// A token's value as text: a colour as "#RRGGBBAA" (alpha last, upper case), a number in its
// shortest form with six significant digits, anything else as its text.
QByteArray tokenValueBytes(const QString& token, const QVariant& value);

}  // namespace tandra
