#pragma once
// The three watchers the main window leans on: the window's minimum size as the theme asks
// (never more than the screen has), the program panel kept large enough for its content, and an
// application quit turned into an ordered close of the dialogs and the main window.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QWidget;

namespace tandra {

// Keeps the guarded window's minimum size at the theme's "metric.window.min-<platform>.height"
// and ".width", each within the window's screen and never below the window's size hint.
class WindowFloor : public QObject {
    Q_OBJECT

  public:
    explicit WindowFloor(QWidget* window);

    void apply();
    // The floor in one dimension: 0 when the theme asks for none (`theme` < 1), else the larger
    // of the theme's value (cut to the screen's, with one warning per distinct message) and the
    // hint.
    int limit(int theme, int hint, int screen, const QString& name);
    // The word of this platform in the metric tokens' names.
    static QString platformWord();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QSize applied_{-1, -1};
    QString lastWarning_;
    bool busy_ = false;
};

// Keeps the panel that holds the watched widget (the program view's content) at least as large
// as that content needs, title and margins included; a panel the content left is let go.
class KeepContentWhole : public QObject {
    Q_OBJECT

  public:
    explicit KeepContentWhole(QWidget* watched);

    void update();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* watched_;
    QPointer<QWidget> area_;
};

// An application quit while the main window shows: the modal dialogs close, then the main
// window, under the quit watch; a dialog or the window that refuses calls the quit off, unless
// the quit may not be refused (a dialog then stays behind the closing window).
class QuitThroughMainWindow : public QObject {
    Q_OBJECT

  public:
    explicit QuitThroughMainWindow(QWidget* mainWindow);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // How long a quit may take from here before the watch ends the program.
    static constexpr int kQuitLimitMs = 60000;

  private:
    QWidget* mainWindow_;
};

}  // namespace tandra
