#pragma once
// The process's theme service: the list of themes a user can choose from (the two built-in ones
// and the user's themes folder), the resolved theme every window draws with, and applying a theme
// to the whole program: one style sheet filled from the studio's template, the palette and the
// font, then `themeChanged` so that every window restyles itself.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSize>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "theme/engine/theme.h"
#include "theme/engine/theme_loader.h"
#include "theme/theme_list.h"

class QLabel;
class QTimer;
class QWidget;

namespace tandra {

class ThemeManager : public QObject {
    Q_OBJECT

  public:
    static ThemeManager& instance();

    // Once at start-up, before any window: the user's themes folder made, the list read, the
    // desktop's accent followed when the setting asks, and the saved theme applied ("studio-dark"
    // when that fails).
    void init();

    // The theme in effect for drawing.
    const Theme& current() const { return current_; }
    QColor color(const QString& token) const { return current_.color(token); }
    int number(const QString& token) const { return current_.number(token); }
    // The themed icon of that name, in the active theme's colours as it is painted: normal
    // "color.text.secondary", active "color.text" (both "color.accent.strong" with `accent`),
    // disabled "color.text.disabled". An empty icon when the icon set lacks it.
    QIcon icon(const QString& name, bool accent = false) const;
    // The same, its On state painted in the colour of `token`.
    QIcon tintedIcon(const QString& name, const QString& token) const;
    // A round dot in the colour of `token`, half the smaller side across.
    QIcon dotIcon(const QString& token) const;
    // Shows the icon as the label's picture, redrawn in the theme's colours after every change.
    static void showIcon(QLabel* label, const QIcon& icon, const QSize& size,
                         QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off,
                         int turn = 0);

    // Puts the look of the theme in effect on the application again, whatever it had, and tells
    // every window (a full change).
    void applyToApplication();
    // A change of colours only: the named tokens of the theme in effect take the new colours (the
    // sizes and the style sheet stay) and the windows are told so, to repaint rather than rebuild.
    void setColours(const QHash<QString, QColor>& colours);

    // After a full theme change `full` runs; after a change of colours only `colours` does (`full`
    // when `colours` is empty). A draft preview within the widget's window part counts the same.
    // Nothing runs once `widget` is gone.
    static void onRestyle(QWidget* widget, std::function<void()> full,
                          std::function<void()> colours);

    // The available themes as the last rescan found them: the built-in ones, then the user's.
    const QList<ThemeSummary>& themes() const { return available_; }
    // Reads the list again: the built-in themes, the user folder's ".json" files and theme
    // folders; a broken or clashing user file is told through themeError and left out, and a
    // bundle dropped into the folder is announced once through bundleDropped.
    void rescan();
    // The user's themes folder: the program's data folder and "themes".
    static QString userThemesDir();

    // A loader over the listed themes, the drafts held in memory and, when it is followed, the
    // desktop's accent.
    ThemeLoader loader() const;
    // Theme `id` as it would load now; a non-empty `draft` stands in for its file in this load only.
    ThemeLoadResult load(const QString& id, const QByteArray& draft = {}) const;

    // Makes theme `id` the look of the whole program and saves it as "appearance/theme". A theme
    // that can't be loaded, or whose style sheet can't be built, is told through themeError and
    // changes nothing: false. Applying the theme in effect again, unchanged, restyles nothing.
    bool apply(const QString& id);
    // The text stands in for the file of `id` (until the draft is cleared) and is applied.
    bool applyDraft(const QString& id, const QByteArray& text);
    // Shows an unsaved draft within one widget and its children only; a change of colours only
    // restyles the parts that need it over several turns of the event loop. False (after
    // themeError) when the draft can't be loaded or styled.
    bool previewDraft(const QString& id, const QByteArray& text, QWidget* within);
    // Whether a draft of `id` stands in for its file.
    bool holdsDraft(const QString& id) const { return drafts_.contains(id); }
    // Drops the draft of `id` and the icon pictures drawn for style sheets.
    void clearDraft(const QString& id);
    // A widget made by `make`, drawn off screen in `theme` at `size` (device pixel ratio `dpr`);
    // the application is left as it was. Null when the theme's style sheet can't be built.
    QImage renderInTheme(const Theme& theme, const std::function<QWidget*()>& make,
                         const QSize& size, double dpr);
    // The icon of a theme folder's "icon.png" or of a bundle (read once); null when there is none.
    QIcon themeIcon(const QString& id);
    // The fonts of a theme folder's "fonts" sub-folder, each registered once per process.
    void loadThemeFonts(const Theme& theme);
    // The saved theme, or "studio-dark" when it no longer loads (the failure told once through
    // themeError).
    void applySaved();
    const QString& currentId() const { return current_.id; }

    bool followSystemAccent() const { return followSystemAccent_; }
    // Saved as "appearance/systemAccent"; a change applies the theme in effect again.
    void setFollowSystemAccent(bool on);

    // The filled style sheet of a theme; empty with one message in `error` when the template or
    // one of its placeholders can't be filled. The icons it names are drawn into the icon cache.
    QString styleSheetFor(const Theme& theme, QString& error);
    // The folder of those icon pictures: the per-user cache folder and "theme-icons".
    static QString iconCacheDir();

    // The last change told through themeChanged touched colour tokens only.
    bool lastChangeColorsOnly() const { return lastChangeColorsOnly_; }
    // What applies and previews cost, for the program's self-tests.
    int appliesDone() const { return appliesDone_; }
    qint64 lastApplyMs() const { return lastApplyMs_; }
    qint64 longestApplyMs() const { return longestApplyMs_; }
    int previewsDone() const { return previewsDone_; }
    qint64 longestPreviewMs() const { return longestPreviewMs_; }
    qint64 longestTurnMs() const { return longestTurnMs_; }
    int previewsInTurns() const { return previewsInTurns_; }
    int partsRestyled() const { return partsRestyled_; }
    // Counts from zero again (the longest times as none), for a measurement that starts now.
    void resetPerformanceCounters();

  signals:
    void themeChanged();
    void themeError(QString message);
    void themeWarnings(QStringList warnings);
    // A draft shown within a part of a window only.
    void previewed(QWidget* within, bool colorsOnly);
    // The end of every rescan.
    void availableChanged();
    void bundleDropped(QString path);

  protected:
    // The first listener to bundleDropped hears of the bundles found before it listened.
    void connectNotify(const QMetaMethod& signal) override;

  private:
    struct PreviewJob;

    void announceBundle(const QString& path);

    ThemeManager();
    void addTheme(const QString& path, bool builtIn);
    void putOnApplication(const QString& sheet);
    void putFontAndPalette();
    void rewatch();
    void onRescanTimer();
    void takeBackPreviewStyling();
    void restylePreviewAtOnce(const QString& id, const QString& sheet, const QPalette& palette,
                              QWidget* within, bool colorsOnly, qint64 startedMs, bool largePart);
    void runPreviewTurn(const std::shared_ptr<PreviewJob>& job, quint64 ticket);

    QList<ThemeSummary> available_;
    QHash<QString, QString> paths_;
    QHash<QString, QByteArray> drafts_;
    Theme current_;
    Theme applied_;
    QString appliedStyleSheet_;
    bool lastChangeColorsOnly_ = false;
    QSet<QString> iconFiles_;
    QString iconFolder_;  // made for the files
    QSet<QString> announcedBundles_;
    // Found while no one listened (the first scan runs before any window exists).
    QStringList unheardBundles_;
    bool followSystemAccent_ = false;
    bool initialised_ = false;
    QPointer<QWidget> previewWithin_;
    QList<QPointer<QWidget>> previewStyled_;
    Theme previewBase_;
    // The sheet that shows `previewBase_`: the preview area's own after a preview done at once.
    QString previewBaseSheet_;
    quint64 generation_ = 0;
    QPointer<QWidget> nextPart_;
    double msPerWidget_ = 0.1;
    QTimer* rescanTimer_ = nullptr;
    QHash<QString, QIcon> bundleIcons_;
    QSet<QString> loadedFonts_;
    int appliesDone_ = 0;
    qint64 lastApplyMs_ = -1;
    qint64 longestApplyMs_ = -1;
    int previewsDone_ = 0;
    qint64 longestPreviewMs_ = -1;
    qint64 longestTurnMs_ = -1;
    int previewsInTurns_ = 0;
    int partsRestyled_ = 0;
};

// The application palette of a theme: the window, surfaces, text, accent, tooltip and link roles
// from their tokens, disabled text in "color.text.disabled".
QPalette paletteFromTheme(const Theme& theme);
// The application font: the theme's family as installed, its body size in pixels and regular weight.
QFont themeFont(const Theme& theme);
// The two token tables hold the same names and differ in colours at most.
bool onlyColorsDiffer(const Theme& a, const Theme& b);
// The studio's style-sheet template, read from the resources once.
const QString& styleSheetTemplate();

}  // namespace tandra
