#pragma once
// The theme the chrome reads its colours and sizes from by token name: the built-in dark theme,
// or a theme of the user's themes folder applied by its id. The theme editor comes later.

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

#include "theme/theme_list.h"
#include "theme/theme_loader.h"

class QWidget;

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
    // A change of colours only: the named tokens take the new colours (the sizes and the style
    // stay), and the widgets that asked are told to repaint rather than be built again.
    void setColours(const QHash<QString, QColor>& colours);

    // After a full theme change `full` runs; after a change of colours only `colours` does (`full`
    // when `colours` is empty). Nothing runs once `widget` is gone.
    static void onRestyle(QWidget* widget, std::function<void()> full,
                          std::function<void()> colours);

    // The available themes as the last rescan found them: the built-in theme, then the user's.
    const QList<ThemeSummary>& themes() const { return available_; }
    // Reads the list again, so that a theme just installed or restored is listed; a broken or
    // clashing user file is told through themeError and left out.
    void rescan();
    // The user's themes folder: the application's data folder and "themes".
    static QString userThemesDir();

    // Makes the listed theme of that id (the built-in one, or a user theme as the last rescan
    // found it) the look of the whole program and saves it as "appearance/theme". A theme that
    // can't be loaded is told through themeError and changes nothing: false. Applying the theme
    // already in effect, unchanged, restyles nothing.
    bool apply(const QString& id);
    // The id of the theme in effect.
    const QString& currentId() const { return current_.header.id; }
    // The built-in theme every other theme rests on.
    static const LoadedTheme& builtInTheme();

  signals:
    // A full theme change.
    void themeChanged();
    void coloursChanged();
    void themeError(QString message);
    // The end of every rescan.
    void availableChanged();

  private:
    ThemeManager();
    QHash<QString, QColor> colors_;
    QHash<QString, int> numbers_;
    QList<ThemeSummary> available_;
    // The theme last applied, as it was loaded (colors_ may have changed since).
    LoadedTheme current_;
    bool appliedOnce_ = false;  // the application has the manager's look
};

}  // namespace tandra
