#pragma once
// Watches every window shown: a widget that lost its parent, or showed before it had one, appears
// as a bare window of its own. Such stray windows are counted and told in the session log once
// per kind (at most 20 kinds a run); TANDRA_TRACE_WINDOWS=1 traces every window shown, and
// TANDRA_STRAY_WINDOWS_FATAL=1 ends the program at the first stray one.

#include <QObject>
#include <QString>

class QWidget;

namespace tandra {

class WindowTrace : public QObject {
  public:
    // The process's one trace, made on the first call (after the application object) as a child
    // of the application, filtering its events.
    static WindowTrace& instance();
    // A trace of its own (tests): install it as an event filter of the application.
    WindowTrace(bool traceAll, bool fatalStray);

    void setMainWindow(QWidget* window) { mainWindow = window; }

    // Stray windows shown since start; the self-test hooks reset it before a check.
    int strayCount = 0;

    ~WindowTrace() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* mainWindow = nullptr;
    bool trace = false;
    bool fatal = false;
};

// "<class> '<object name>' <w>x<h>", the title when it has one, and up to 12 of its widgets.
QString describeWindow(const QWidget* window);

}  // namespace tandra
