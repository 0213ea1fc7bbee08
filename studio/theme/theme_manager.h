#pragma once
// The theme the chrome reads its colours and sizes from by token name. For now one built-in
// dark theme; theme files and the theme editor come later.

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

namespace tandra {

class ThemeManager : public QObject {
    Q_OBJECT

  public:
    static ThemeManager& instance();

    QColor color(const QString& token) const;
    int number(const QString& token) const;
    // The themed icon of that name, in the active theme's colours as it is painted: normal
    // "color.text.secondary", active "color.text" (both "color.accent.strong" with `accent`),
    // disabled "color.text.disabled". An empty icon when the icon set lacks it.
    QIcon icon(const QString& name, bool accent = false) const;
    // The same, its normal state painted in the colour of `token`.
    QIcon tintedIcon(const QString& name, const QString& token) const;
    // Applies the Fusion style, the palette and the style sheet to the application.
    void applyToApplication();

  signals:
    void themeChanged();
    void themeError(QString message);

  private:
    ThemeManager();
    QHash<QString, QColor> colors_;
    QHash<QString, int> numbers_;
};

}  // namespace tandra
