#include "selftest/hooks/preview/short_layout_hook.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "mixer/mixer_panel.h"
#include "preview/canvases/canvas_area.h"
#include "preview/transitions/transition_bar.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {

namespace {

constexpr int kShortLayoutFailed = 8;
constexpr int kShortLayoutAfterMs = 1500;

void serveEightTimes() {
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::processEvents();
    }
}

int smallestHeight(const QWidget* widget) {
    return std::max(widget->minimumSizeHint().height(), widget->minimumSize().height());
}

QRect inWindow(const QWidget* widget, const QWidget* window) {
    return widget != nullptr ? QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) : QRect();
}

struct ShortLayout {
    QWidget* window = nullptr;
    CanvasArea* area = nullptr;
    QWidget* bar = nullptr;
    PreviewWidget* preview = nullptr;
    QWidget* mixer = nullptr;
    QMainWindow* host = nullptr;  // the docking host the panels dock in
    QWidget* panel = nullptr;     // the Program panel: the dock (or centre) that holds the area
    QStringList failures;
};

// The dock below the Program panel that holds the mixer, in the window's docking host; null when
// the mixer isn't docked below the Program panel.
QDockWidget* mixerDockBelow(const ShortLayout& run) {
    QWidget* up = run.mixer->parentWidget();
    while (up != nullptr && qobject_cast<QDockWidget*>(up) == nullptr) {
        up = up->parentWidget();
    }
    auto* dock = qobject_cast<QDockWidget*>(up);
    return dock != nullptr && run.host != nullptr && !dock->isFloating() &&
                   run.host->dockWidgetArea(dock) == Qt::BottomDockWidgetArea
               ? dock
               : nullptr;
}

// The separator above the mixer dragged to the top, as the docking host moves it: the mixer asks
// for the whole height, and the Program panel must keep its smallest.
void dragProgramHandleUp(ShortLayout& run) {
    if (run.host == nullptr) {
        run.failures << QStringLiteral("no splitter between the Program panel and the mixer");
        return;
    }
    QDockWidget* mixerDock = mixerDockBelow(run);
    if (mixerDock == nullptr) {
        run.failures << QStringLiteral("the Program panel isn't above the mixer in the column");
        return;
    }
    QWidget* pane = run.panel != nullptr ? run.panel : run.area;
    const int before = pane->height();
    run.host->resizeDocks({mixerDock}, {run.host->height() + 200}, Qt::Vertical);
    serveEightTimes();
    const int needed = run.panel != nullptr ? smallestHeight(run.panel) : 0;
    const QRect preview = inWindow(run.preview, run.window);
    const QRect bar = inWindow(run.bar, run.window);
    qInfo().noquote() << "short-layout: handle dragged to the top | Program" << before << "->" << pane->height() << "of"
                      << needed << "needed | preview" << preview.width() << "x" << preview.height() << "| row"
                      << bar.top() << ".." << bar.bottom();
    if (pane->height() >= before && needed < before) {
        run.failures << QStringLiteral("dragging the handle up didn't move it (%1 -> %2)").arg(before).arg(pane->height());
    }
    if (run.panel == nullptr || run.panel->height() < needed) {
        run.failures << QStringLiteral("dragged up, the Program panel is %1 px, its smallest is %2")
                            .arg(run.panel != nullptr ? run.panel->height() : 0)
                            .arg(needed);
    }
    if (run.preview->height() < run.preview->minimumSizeHint().height()) {
        run.failures << QStringLiteral("dragged up, the preview is %1 px tall, its smallest is %2")
                            .arg(run.preview->height())
                            .arg(run.preview->minimumSizeHint().height());
    }
    if (preview.intersects(bar)) {
        run.failures << QStringLiteral("dragged up, the preview (%1..%2) runs under the transition row (%3..%4)")
                            .arg(preview.top())
                            .arg(preview.bottom())
                            .arg(bar.top())
                            .arg(bar.bottom());
    }
}

// The Program panel given a fifth of the height it shares with the mixer, the mixer the rest.
void squeezeProgramPane(const ShortLayout& run) {
    QDockWidget* mixerDock = mixerDockBelow(run);
    if (mixerDock == nullptr || run.panel == nullptr) {
        return;
    }
    const int total = run.panel->height() + mixerDock->height();
    run.host->resizeDocks({mixerDock}, {total - total / 5}, Qt::Vertical);
    serveEightTimes();
}

QStringList problemsAt(const ShortLayout& run, int previewSmallest) {
    const QRect preview = inWindow(run.preview, run.window);
    const QRect bar = inWindow(run.bar, run.window);
    const QRect panel = run.panel != nullptr ? inWindow(run.panel, run.window) : run.window->rect();
    const QRect mixer = inWindow(run.mixer, run.window);
    QStringList problems;
    if (preview.intersects(bar)) {
        problems << QStringLiteral("the preview (%1..%2) runs under the transition row (%3..%4)")
                        .arg(preview.top())
                        .arg(preview.bottom())
                        .arg(bar.top())
                        .arg(bar.bottom());
    }
    if (!panel.contains(preview)) {
        problems << QStringLiteral("the preview (%1..%2) runs past its panel (%3..%4)")
                        .arg(preview.top())
                        .arg(preview.bottom())
                        .arg(panel.top())
                        .arg(panel.bottom());
    }
    if (!panel.contains(bar)) {
        problems << QStringLiteral("the transition row (%1..%2) runs past its panel (%3..%4)")
                        .arg(bar.top())
                        .arg(bar.bottom())
                        .arg(panel.top())
                        .arg(panel.bottom());
    }
    if (run.mixer->isVisible() && mixer.height() > 0 && mixer.intersects(preview)) {
        problems << QStringLiteral("the preview overlaps the mixer");
    }
    if (run.bar->height() < run.bar->minimumSizeHint().height()) {
        problems << QStringLiteral("the transition row is %1 px, needs %2")
                        .arg(run.bar->height())
                        .arg(run.bar->minimumSizeHint().height());
    }
    if (run.preview->height() < previewSmallest) {
        problems << QStringLiteral("the preview is %1 px tall, its smallest is %2").arg(run.preview->height()).arg(previewSmallest);
    }
    const QRectF canvas = run.preview->canvasRect();
    if (canvas.height() > 0 && std::abs(canvas.width() / canvas.height() - 16.0 / 9.0) > 0.02) {
        problems << QStringLiteral("the canvas is drawn %1x%2").arg(canvas.width(), 0, 'g').arg(canvas.height(), 0, 'g');
    }
    return problems;
}

int shortLayoutCheck(QWidget* window, const QStringList& arguments, const QString& folder) {
    ShortLayout run;
    run.window = window;
    run.area = window->findChild<CanvasArea*>();
    run.mixer = window->findChild<MixerPanel*>();
    if (run.area != nullptr) {
        run.bar = run.area->transitionBar();
        for (PreviewWidget* preview : run.area->findChildren<PreviewWidget*>()) {
            if (preview->isVisibleTo(run.area)) {
                run.preview = preview;
            }
        }
    }
    if (run.area == nullptr || run.mixer == nullptr || run.preview == nullptr || run.bar == nullptr) {
        qInfo().noquote() << "short-layout: FAIL no Program panel, mixer or preview";
        return kShortLayoutFailed;
    }
    for (QWidget* up = run.area->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* host = qobject_cast<QMainWindow*>(up); host != nullptr && host->isAncestorOf(run.mixer)) {
            run.host = host;
            break;
        }
    }
    // The Program panel: the area's own dock, or the host's centre that holds it.
    for (QWidget* up = run.area; up != nullptr && up != run.host; up = up->parentWidget()) {
        if (qobject_cast<QDockWidget*>(up) != nullptr || (run.host != nullptr && up == run.host->centralWidget())) {
            run.panel = up;
            break;
        }
    }
    dragProgramHandleUp(run);
    const QSize start = window->size();
    const int smallest = std::max(window->minimumSizeHint().height(), window->minimumSize().height());
    qInfo().noquote() << "short-layout: window" << start.width() << "x" << start.height() << "| its minimum"
                      << std::max(window->minimumSizeHint().width(), window->minimumSize().width()) << "x" << smallest;
    const qsizetype expectAt = arguments.indexOf(QStringLiteral("--expect-min-height"));
    if (expectAt >= 0 && expectAt + 1 < arguments.size()) {
        const QString expected = arguments.at(expectAt + 1);
        if (expected == QLatin1String("panels")) {
            if (smallest != window->minimumSizeHint().height()) {
                run.failures << QStringLiteral("the window's smallest height is %1, expected the panels' %2")
                                    .arg(smallest)
                                    .arg(window->minimumSizeHint().height());
            }
        } else if (smallest != expected.toInt()) {
            run.failures << QStringLiteral("the window's smallest height is %1, expected %2").arg(smallest).arg(expected);
        }
    }
    const int previewSmallest = run.preview->minimumSizeHint().height();
    squeezeProgramPane(run);
    for (const int height : shortLayoutHeights(start.height(), smallest)) {
        window->resize(start.width(), height);
        serveEightTimes();
        const int actual = window->height();
        const QStringList problems = problemsAt(run, previewSmallest);
        savePicture(window, QStringLiteral("%1/h%2.png").arg(folder).arg(actual));
        const QRect preview = inWindow(run.preview, window);
        const QRect bar = inWindow(run.bar, window);
        const QRect panel = run.panel != nullptr ? inWindow(run.panel, window) : window->rect();
        qInfo().noquote() << "short-layout: height" << actual << "| preview" << preview.width() << "x" << preview.height()
                          << "at" << preview.top() << "| row" << bar.top() << ".." << bar.bottom() << "| panel bottom"
                          << panel.bottom() << "| Program" << run.area->height() << "of"
                          << run.area->minimumSizeHint().height() << "needed, its panel" << panel.height() << "| mixer"
                          << inWindow(run.mixer, window).height()
                          << (problems.isEmpty() ? QStringLiteral("| ok") : "| " + problems.join("; "));
        for (const QString& problem : problems) {
            run.failures << QStringLiteral("at %1 px: %2").arg(actual).arg(problem);
        }
    }
    if (run.failures.isEmpty()) {
        qInfo().noquote() << "short-layout: ok";
        return 0;
    }
    qInfo().noquote() << "short-layout: FAIL " + run.failures.join(" | ");
    return kShortLayoutFailed;
}

}  // namespace

QList<int> shortLayoutHeights(int start, int smallest) {
    QList<int> heights{start, 900, 800, 720, 640, 560, 480, 420, 360, smallest};
    std::sort(heights.begin(), heights.end(), std::greater<>());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    heights.removeIf([start](int height) { return height > start; });
    return heights;
}

HookRow shortLayoutHook() {
    HookRow row;
    row.name = QStringLiteral("--short-layout-check");
    row.value = ValueKind::Path;
    row.needsValue = true;
    row.exitCodes = {0, kShortLayoutFailed};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        QWidget* window = frame.window;
        const QStringList arguments = frame.arguments;
        QTimer::singleShot(kShortLayoutAfterMs, window,
                           [window, arguments, folder] { endRun(shortLayoutCheck(window, arguments, folder)); });
    };
    return row;
}

}  // namespace tandra::selftest
