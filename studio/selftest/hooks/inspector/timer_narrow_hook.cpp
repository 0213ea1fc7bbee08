#include "selftest/hooks/inspector/timer_narrow_hook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "selftest/harness/page_measures.h"
#include "selftest/harness/named_layers.h"
#include "selftest/harness/self_steps.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/inspector/inspector_narrow_hook.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

const QString kTimerName = QStringLiteral("Narrow timer");
// 999 hours, 59 minutes and 59 seconds.
constexpr qint64 kLongestDurationMs = 3599999000;
constexpr int kNarrowFirstStepMs = 900;

QString timerWidgetText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        return box->currentText();
    }
    return {};
}

// The picture name of a width: its number, or what the two computed widths stand for.
QString timerWidthLabel(int width) {
    if (width == 1) {
        return QStringLiteral("narrowest");
    }
    return width == 0 ? QStringLiteral("page-narrowest") : QString::number(width);
}

struct NarrowRun {
    QScrollArea* area = nullptr;
    InspectorPanel* panel = nullptr;
    QSplitter* splitter = nullptr;
    int index = -1;
    // Without a splitter: the main window's dock that holds the panel, sized by the window.
    QDockWidget* dock = nullptr;
    QMainWindow* dockWindow = nullptr;
    QWidget* dockArea = nullptr;
    QString folder;
    QList<int> widths{640, 320, 260, 0, 1};
    QStringList problems;
};

using NarrowRunPtr = std::shared_ptr<NarrowRun>;

// The ten widest leaves (buttons and dropdowns count as leaves) and the five widest widgets of all.
void nameTheWidest(const QWidget& page, const QWidget& section) {
    struct Wide {
        int width;
        const QWidget* widget;
    };
    std::vector<Wide> leaves;
    std::vector<Wide> parts;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        if (!shownOnPage(*widget, page)) {
            continue;
        }
        const int width = widget->minimumSizeHint().width();
        parts.push_back({width, widget});
        const bool leaf = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty() ||
                          qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget);
        if (leaf && widget->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            leaves.push_back({width, widget});
        }
    }
    const auto widestFirst = [](const Wide& a, const Wide& b) { return a.width > b.width; };
    std::stable_sort(leaves.begin(), leaves.end(), widestFirst);
    std::stable_sort(parts.begin(), parts.end(), widestFirst);
    for (std::size_t i = 0; i < leaves.size() && i < 10; ++i) {
        const bool inTimer = section.isAncestorOf(leaves[i].widget);
        qInfo().noquote() << "timer-narrow:   needs" << leaves[i].width
                          << "px:" << describeTimerWidget(*leaves[i].widget) + (inTimer ? QStringLiteral(" (Timer)") : QString());
    }
    for (std::size_t i = 0; i < parts.size() && i < 5; ++i) {
        qInfo().noquote() << "timer-narrow:   part" << parts[i].width << "px:"
                          << QString::fromLatin1(parts[i].widget->metaObject()->className()) + QLatin1Char(' ') +
                                 parts[i].widget->objectName();
    }
}

QStringList timerIssuesAt(const NarrowRun& run, const QWidget& page, const QWidget& section) {
    QStringList issues;
    const int view = run.area->viewport()->width();
    const int needs = page.minimumSizeHint().width();
    if (view < needs) {
        issues << QStringLiteral("the page needs %1 px, the view has %2").arg(needs).arg(view);
    }
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        if (shownOnPage(*widget, page) && innermostPast(*widget, page, view + 1)) {
            issues << QStringLiteral("%1 reaches %2 px").arg(describeTimerWidget(*widget)).arg(rightEdgeInPage(*widget, page));
        }
    }
    for (const QWidget* widget : section.findChildren<QWidget*>()) {
        if (!shownOnPage(*widget, page) || widget->width() <= 0) {
            continue;
        }
        const auto* label = qobject_cast<const QLabel*>(widget);
        const bool cut = label ? !label->wordWrap() && !label->text().isEmpty()
                               : qobject_cast<const QAbstractButton*>(widget) != nullptr;
        const bool wrappingBox = qobject_cast<const QCheckBox*>(widget) && widget->hasHeightForWidth();
        const int minimum = widget->minimumSizeHint().width();
        if (cut && !wrappingBox && widget->width() + 1 < minimum) {
            issues << QStringLiteral("%1 squeezed to %2 px of %3").arg(describeTimerWidget(*widget)).arg(widget->width()).arg(minimum);
        }
    }
    return issues;
}

void checkTimerAtWidth(const NarrowRunPtr& run, const StepFunction& steps, int index) {
    QApplication::processEvents();
    const int panelWidth = run->panel->width();
    QWidget* page = run->area->widget();
    QWidget* section = nullptr;
    if (page != nullptr) {
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (widget->inherits("tandra::TimerSection")) {
                section = widget;
            }
        }
    }
    if (section == nullptr) {
        run->problems << QStringLiteral("at %1 px: no Timer section on the page").arg(panelWidth);
        (*steps)(index + 1);
        return;
    }
    run->area->horizontalScrollBar()->setValue(0);
    run->area->verticalScrollBar()->setValue(section->mapTo(page, QPoint(0, 0)).y() - 90);
    QApplication::processEvents();
    const QString label = timerWidthLabel(run->widths.at(index));
    const int sectionMinimum = section->minimumSizeHint().width();
    qInfo().noquote() << "timer-narrow:" << label << "the panel is" << panelWidth << "px, the view"
                      << run->area->viewport()->width() << "px; the page needs" << page->minimumSizeHint().width()
                      << "px, the Timer section" << sectionMinimum << "px ("
                      << sectionMinimum + 2 * section->mapTo(page, QPoint(0, 0)).x() << "with the page's margins)";
    if (run->widths.at(index) == 1) {
        nameTheWidest(*page, *section);
    } else {
        for (const QString& issue : timerIssuesAt(*run, *page, *section)) {
            run->problems << QStringLiteral("at %1 px: %2").arg(panelWidth).arg(issue);
        }
    }
    const QString shot = run->folder + QStringLiteral("/timer-%1.png").arg(label);
    if (!savePicture(run->dockArea, shot)) {
        run->problems << QStringLiteral("couldn't save %1").arg(shot);
    }
    run->area->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    savePicture(run->dockArea, run->folder + QStringLiteral("/timer-%1-top.png").arg(label));
    (*steps)(index + 1);
}

void narrowStep(const NarrowRunPtr& run, const StepFunction& steps, int index) {
    if (index >= run->widths.size()) {
        if (run->problems.isEmpty()) {
            qInfo().noquote() << "timer-narrow: ok at" << run->widths.size() - 1 << "widths";
        } else {
            qInfo().noquote() << "timer-narrow: FAIL\n  " + run->problems.join(QStringLiteral("\n  "));
        }
        endRun(run->problems.isEmpty() ? 0 : 11);
        return;
    }
    const int pageNeeds = run->area->widget() != nullptr ? run->area->widget()->minimumSizeHint().width() : 0;
    const int slack = pageNeeds - run->area->viewport()->width();
    int wanted = run->widths.at(index);
    if (run->splitter != nullptr) {
        QList<int> sizes = run->splitter->sizes();
        if (wanted == 0) {
            wanted = sizes.value(run->index) + slack;
        }
        const int neighbour = run->index >= 1 ? run->index - 1 : run->index + 1;
        if (neighbour < sizes.size()) {
            sizes[neighbour] += sizes.at(run->index) - wanted;
        }
        sizes[run->index] = wanted;
        run->splitter->setSizes(sizes);
    } else {
        if (wanted == 0) {
            wanted = run->dock->width() + slack;
        }
        run->dockWindow->resizeDocks({run->dock}, {wanted}, Qt::Horizontal);
    }
    // Measured once the page has taken the width in, however long that takes.
    QTimer::singleShot(0, qApp, [run, steps, index] {
        if (!settlePage(*run->panel, *run->area)) {
            run->problems << QStringLiteral("at %1 px: the page never settled").arg(run->panel->width());
        }
        checkTimerAtWidth(run, steps, index);
    });
}

// The set-up's exit code when it fails.
std::optional<int> prepareNarrowRun(NarrowRun& run, HookFrame& frame) {
    QDir().mkpath(run.folder);
    run.area = frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
    CoreClient& client = *frame.client;
    if (run.area == nullptr ||
        !client.transact(QStringLiteral("Add"), newSourceValues(client, QStringLiteral("tandra.timer"), kTimerName, {}, false, {}))) {
        return 11;
    }
    const QString sourceId = sourceOfLayerNamed(client.readers(), kTimerName);
    if (sourceId.isEmpty() ||
        !client.transact(QStringLiteral("Starts at"), QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                                             {"node", sourceId},
                                                                             {"key", "timer_duration_ms"},
                                                                             {"value", typedInt(kLongestDurationMs)}}}) ||
        frame.main == nullptr || !frame.main->selectLayerNamed(kTimerName)) {
        return 12;
    }
    for (QWidget* up = run.area; up != nullptr && run.panel == nullptr; up = up->parentWidget()) {
        run.panel = qobject_cast<InspectorPanel*>(up);
    }
    for (QWidget* child = run.panel; child != nullptr && child->parentWidget() != nullptr; child = child->parentWidget()) {
        auto* splitter = qobject_cast<QSplitter*>(child->parentWidget());
        if (splitter != nullptr && splitter->orientation() == Qt::Horizontal) {
            run.splitter = splitter;
            run.index = splitter->indexOf(child);
            break;
        }
    }
    for (QWidget* up = run.panel; up != nullptr && run.splitter == nullptr && run.dock == nullptr; up = up->parentWidget()) {
        run.dock = qobject_cast<QDockWidget*>(up);
    }
    run.dockWindow = run.dock != nullptr ? qobject_cast<QMainWindow*>(run.dock->parentWidget()) : nullptr;
    const bool sized = (run.splitter != nullptr && run.index >= 0) || run.dockWindow != nullptr;
    if (run.panel == nullptr || !sized) {
        return 13;
    }
    QWidget* dock = run.panel;
    while (dock->parentWidget() != nullptr && !dock->inherits("ads::CDockAreaWidget")) {
        dock = dock->parentWidget();
    }
    run.dockArea = dock->inherits("ads::CDockAreaWidget") ? dock : (run.dock != nullptr ? static_cast<QWidget*>(run.dock) : run.panel);
    return std::nullopt;
}

}  // namespace

QString describeTimerWidget(const QWidget& widget) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget.metaObject()->className()), timerWidgetText(widget).left(60));
}

HookRow timerNarrowHook() {
    HookRow row;
    row.name = QStringLiteral("--timer-narrow");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11, 12, 13};
    row.arm = [](HookFrame& frame, const QString& folder) {
        auto run = std::make_shared<NarrowRun>();
        run->folder = folder;
        if (const std::optional<int> refused = prepareNarrowRun(*run, frame)) {
            QTimer::singleShot(0, frame.app, [code = *refused] { endRun(code); });
            return;
        }
        const StepFunction steps = selfStep([run](const StepFunction& self, int index) { narrowStep(run, self, index); });
        startChain(frame.app, kNarrowFirstStepMs, steps);
    };
    return row;
}

}  // namespace tandra::selftest
