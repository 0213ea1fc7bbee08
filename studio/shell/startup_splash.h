#pragma once
// The small frameless window shown while the studio starts. It closes itself soon after the
// main window shows or paints, and at once when any other ordinary window shows.

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tandra {

class StartupSplash : public QWidget {
    Q_OBJECT

  public:
    explicit StartupSplash(bool still);
    ~StartupSplash() override;

    void setStatus(const QString& text);
    bool finish();
    QString status() const { return status_; }
    bool isFinished() const { return finished_; }
    // Remembers the main window; one already visible closes the splash after 120 ms.
    void watch(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString status_;
    QPixmap icon_;
    QPixmap wordmark_;
    QElapsedTimer clock_;
    QTimer* repaint_ = nullptr;
    QPointer<QWidget> mainWindow_;
    bool finished_ = false;
};

namespace splash {
bool allowed(bool snapshotMode, bool ordinaryLaunch);
void showStatus(const QString& text);
void updateIfOpen(const QString& text);
bool isShowing();
// The text of the splash showing now; empty when none shows.
QString shownStatus();
// Waits `ms` milliseconds while the studio waits for an earlier one to close: the splash says so
// when none shows yet, and keeps painting in an event loop of its own for the wait; with no
// splash showing the thread sleeps.
void waitShowingSplash(int ms);
void watchMainWindow(QWidget* window);
int registerFont();
QPixmap renderToPixmap(const QString& status, double scale);
void centreOnCursorScreen(QWidget* window);
}  // namespace splash

}  // namespace tandra
