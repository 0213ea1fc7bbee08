#include "selftest/hooks/window/fit_report.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tandra::selftest {
namespace {

constexpr int kFitReportMs = 1000;
// Widgets needing more than this on either side are named under their panel.
constexpr int kLargeSide = 159;
constexpr int kLargestNamed = 6;

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The size set as the widget's minimum, else its minimum size hint.
QSize fitMinimum(const QWidget& widget) {
    return widget.minimumSize().isNull() ? widget.minimumSizeHint() : widget.minimumSize().expandedTo(QSize(0, 0));
}

QString widgetName(const QWidget& widget) {
    const QString name = QString::fromLatin1(widget.metaObject()->className());
    return widget.objectName().isEmpty() ? name : name + QLatin1Char('#') + widget.objectName();
}

void panelLines(const QDockWidget& dock, QStringList& lines) {
    const QWidget* content = dock.widget();
    lines << QStringLiteral("fit: panel %1 %2 dock %3 area 0x0 content %4")
                 .arg(dock.objectName(), dock.isVisible() ? QStringLiteral("(front)") : QStringLiteral("(behind)"),
                      sizeText(dock.minimumSizeHint()), content != nullptr ? sizeText(fitMinimum(*content)) : QStringLiteral("0x0"));
    if (content == nullptr) {
        return;
    }
    std::vector<const QWidget*> large;
    for (const QWidget* widget : content->findChildren<QWidget*>()) {
        const QSize minimum = fitMinimum(*widget);
        if (widget->isVisibleTo(content) && !widget->isWindow() &&
            (minimum.width() > kLargeSide || minimum.height() > kLargeSide)) {
            large.push_back(widget);
        }
    }
    const auto side = [](const QWidget* widget) {
        const QSize minimum = fitMinimum(*widget);
        return std::max(minimum.width(), minimum.height());
    };
    std::stable_sort(large.begin(), large.end(), [&](const QWidget* a, const QWidget* b) { return side(a) > side(b); });
    for (std::size_t i = 0; i < large.size() && i < std::size_t(kLargestNamed); ++i) {
        lines << QStringLiteral("fit:     %1 %2 %3")
                     .arg(widgetName(*large[i]), sizeText(fitMinimum(*large[i])),
                          large[i]->minimumSize().isNull() ? QStringLiteral("(hint)") : QStringLiteral("(set)"));
    }
}

}  // namespace

QStringList fitReportLines(QWidget& window, QSize workArea) {
    QStringList lines;
    const QSize needs = window.minimumSizeHint().expandedTo(window.minimumSize());
    const bool maximized = window.isMaximized();
    lines << QStringLiteral("fit: work area %1 | window %2 %3 | minimumSize %4 minimumSizeHint %5")
                 .arg(sizeText(workArea), sizeText(window.size()),
                      maximized ? QStringLiteral("maximized") : QStringLiteral("normal"), sizeText(window.minimumSize()),
                      sizeText(window.minimumSizeHint()));
    if (const auto* header = window.findChild<QWidget*>(QStringLiteral("HeaderBar"))) {
        lines << QStringLiteral("fit: title bar minimum %1").arg(sizeText(header->minimumSizeHint()));
    }
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        if (const QStatusBar* status = main->findChild<QStatusBar*>(); status != nullptr && status->isVisible()) {
            lines << QStringLiteral("fit: status bar minimum %1").arg(sizeText(status->minimumSizeHint()));
        }
    }
    for (const QDockWidget* dock : window.findChildren<QDockWidget*>()) {
        if (!dock->isHidden()) {
            panelLines(*dock, lines);
        }
    }
    const bool fits = workArea.width() >= needs.width() && workArea.height() >= needs.height();
    lines << QStringLiteral("fit: %1 %2 in %3 | maximized %4 %5")
                 .arg(fits ? QStringLiteral("ok") : QStringLiteral("FAIL"), sizeText(needs), sizeText(workArea),
                      sizeText(window.size()), maximized ? QStringLiteral("stays") : QStringLiteral("LOST"));
    return lines;
}

HookRow fitReportHook() {
    HookRow row;
    row.name = QStringLiteral("--fit-report");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.combinable = true;
    row.arm = [](HookFrame& frame, const QString&) {
        QWidget* window = frame.window;
        QTimer::singleShot(kFitReportMs, window, [window] {
            const QScreen* screen = window->screen();
            for (const QString& line : fitReportLines(*window, screen != nullptr ? screen->availableGeometry().size() : QSize(0, 0))) {
                qInfo().noquote() << line;
            }
        });
    };
    return row;
}

}  // namespace tandra::selftest
