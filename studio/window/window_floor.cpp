#include "window/window_floor.h"

#include <QApplication>
#include <QDebug>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "diagnostics/quit_watchdog.h"
#include "diagnostics/shutdown.h"
#include "theme/theme_manager.h"

namespace tandra {

WindowFloor::WindowFloor(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &WindowFloor::apply);
    apply();
}

QString WindowFloor::platformWord() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

bool WindowFloor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::LayoutRequest:
            case QEvent::ScreenChangeInternal:
                apply();
                break;
            default:
                break;
        }
    }
    return false;
}

int WindowFloor::limit(int theme, int hint, int screen, const QString& name) {
    if (theme < 1) {
        return 0;
    }
    if (screen > 0 && screen < theme) {
        const QString warning =
            QStringLiteral("window: the theme asks for a %1 of at least %2 px, the screen has "
                           "%3: using %3")
                .arg(name)
                .arg(theme)
                .arg(screen);
        if (warning != lastWarning_) {
            qWarning().noquote() << warning;
        }
        lastWarning_ = warning;
        theme = screen;
    }
    return std::max(theme, hint);
}

void WindowFloor::apply() {
    if (busy_) {
        return;
    }
    busy_ = true;
    const ThemeManager& theme = ThemeManager::instance();
    // The platform's own minimums: "metric.window.min-height.linux" and so on.
    const QString token = QStringLiteral("metric.window.min-%1.") + platformWord();
    const int themeHeight = theme.number(token.arg(QStringLiteral("height")));
    const int themeWidth = theme.number(token.arg(QStringLiteral("width")));
    const QSize hint = window_->minimumSizeHint();
    const QRect screen =
        window_->screen() != nullptr ? window_->screen()->availableGeometry() : QRect();
    const int height = limit(themeHeight, hint.height(), screen.height(), QStringLiteral("height"));
    const int width = limit(themeWidth, hint.width(), screen.width(), QStringLiteral("width"));
    const QSize floor(width, height);
    if (floor != applied_) {
        applied_ = floor;
        window_->setMinimumSize(floor);
        if (window_->layout() != nullptr) {
            window_->layout()->invalidate();
        }
    }
    busy_ = false;
}

KeepContentWhole::KeepContentWhole(QWidget* watched) : QObject(watched), watched_(watched) {
    watched_->installEventFilter(this);
}

bool KeepContentWhole::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::ParentChange:
            case QEvent::LayoutRequest:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                update();
                break;
            default:
                break;
        }
    }
    return false;
}

void KeepContentWhole::update() {
    QDockWidget* area = nullptr;
    for (QWidget* up = watched_->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(up)) {
            area = dock;
            break;
        }
    }
    if (area_ && area_ != area) {
        area_->setMinimumSize(0, 0);
    }
    area_ = area;
    if (area == nullptr) {
        return;
    }
    QSize extra(0, 0);
    if (QWidget* title = area->titleBarWidget(); title != nullptr && title->isVisibleTo(area)) {
        extra.rheight() += std::max(title->height(), title->minimumSizeHint().height());
    }
    if (QWidget* parent = watched_->parentWidget(); parent != nullptr && parent->layout()) {
        const QMargins margins = parent->layout()->contentsMargins();
        extra.rwidth() += margins.left() + margins.right();
        extra.rheight() += margins.top() + margins.bottom();
    }
    if (watched_->isVisible() && area->isVisible() && watched_->height() > 0) {
        extra = extra.expandedTo(
            QSize(area->width() - watched_->width(), area->height() - watched_->height()));
    }
    const QSize needed = extra + watched_->minimumSizeHint().expandedTo(watched_->minimumSize());
    if (needed != area->minimumSize()) {
        area->setMinimumSize(needed);
    }
}

QuitThroughMainWindow::QuitThroughMainWindow(QWidget* mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow) {}

bool QuitThroughMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != qApp || !mainWindow_->isVisible()) {
        return false;
    }
    shutdown::begin(QStringLiteral("quit"), kQuitLimitMs, 0);
    shutdown::step(QStringLiteral("closing the dialogs"));
    QList<QWidget*> closed;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (closed.contains(modal)) {
            break;
        }
        closed << modal;
        if (!modal->close()) {
            // A quit nobody may refuse closes the main window over it.
            if (!shutdown::refusable()) {
                break;
            }
            shutdown::cancel();
            event->ignore();
            return true;
        }
    }
    shutdown::step(QStringLiteral("closing the main window"));
    if (!mainWindow_->close()) {
        shutdown::cancel();
        event->ignore();
        return true;
    }
    shutdown::step(QStringLiteral("closing the other windows"));
    return false;
}

}  // namespace tandra
