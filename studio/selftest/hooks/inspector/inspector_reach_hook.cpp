#include "selftest/hooks/inspector/inspector_reach_hook.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <optional>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "selftest/harness/named_layers.h"
#include "selftest/harness/self_steps.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/new_source_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

const QString kReachName = QStringLiteral("Reach check");
constexpr int kReachFirstStepMs = 1200;
constexpr int kReachMeasureAfterMs = 700;
// A short dock must still show the inspector's end: taller than this it can't shrink enough.
constexpr int kTallestShortest = 200;

struct ReachRun {
    QWidget* window = nullptr;
    QScrollArea* area = nullptr;
    QString folder;
    QList<int> widths{220, 320, 460, 640};
    QStringList failures;
};

using ReachRunPtr = std::shared_ptr<ReachRun>;

void tellShortest(ReachRun& run) {
    const InspectorPanel* panel = nullptr;
    for (QWidget* up = run.area->parentWidget(); up != nullptr && panel == nullptr; up = up->parentWidget()) {
        panel = qobject_cast<InspectorPanel*>(up);
    }
    const int shortest = panel != nullptr ? panel->minimumSizeHint().height() : -1;
    const QScreen* screen = run.window->screen();
    qInfo().noquote() << "inspector-reach: the Inspector can be as short as" << shortest << "px (scroll area"
                      << run.area->minimumSizeHint().height() << "); the window as short as"
                      << run.window->minimumSizeHint().height() << "px, its screen has"
                      << (screen != nullptr ? screen->availableGeometry().height() : 0);
    if (shortest > kTallestShortest) {
        run.failures << QStringLiteral("the Inspector can't be shorter than %1 px: a short dock cuts its end off below the window")
                            .arg(shortest);
    }
}

void reachStep(const ReachRunPtr& run, const StepFunction& steps, int index) {
    if (index >= run->widths.size()) {
        if (run->failures.isEmpty()) {
            qInfo().noquote() << "inspector-reach: ok at" << run->widths.size() << "widths";
        } else {
            qInfo().noquote() << "inspector-reach: FAIL\n  " + run->failures.join(QStringLiteral("\n  "));
        }
        endRun(run->failures.isEmpty() ? 0 : 11);
        return;
    }
    if (index == 0) {
        tellShortest(*run);
    }
    // A narrower inspector wraps its page taller: its end must still be in reach.
    run->area->setFixedWidth(run->widths.at(index));
    QTimer::singleShot(kReachMeasureAfterMs, qApp, [run, steps, index] {
        const int width = run->widths.at(index);
        const QString failure = pageEndBelowView(*run->area, width);
        if (!failure.isEmpty()) {
            run->failures << failure;
        }
        savePicture(run->area, QStringLiteral("%1/reach-%2.png").arg(run->folder).arg(width));
        nextStep(qApp, 0, steps, index);
    });
}

std::optional<int> prepareReachRun(ReachRun& run, HookFrame& frame) {
    QDir().mkpath(run.folder);
    run.window = frame.window;
    run.area = frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
    CoreClient& client = *frame.client;
    QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
    const QString type = switchValue(frame.arguments, QStringLiteral("--reach-type"));
    if (!type.isEmpty()) {
        layer = kReachName;
        const QJsonArray commands = newSourceValues(client, type, kReachName, {}, false, {});
        if (commands.isEmpty() || !client.transact(QStringLiteral("Add"), commands) || frame.main == nullptr ||
            !frame.main->selectLayerNamed(kReachName)) {
            return 13;
        }
    }
    if (run.area == nullptr || layer.isEmpty()) {
        return 11;
    }
    const QString source = sourceOfLayerNamed(client.readers(), layer);
    if (source.isEmpty()) {
        return 11;
    }
    QJsonArray filters;
    for (const QString& filterType : {QStringLiteral("tandra.filter.noise_suppress"), QStringLiteral("tandra.filter.gain"),
                                     QStringLiteral("tandra.filter.compressor")}) {
        filters.append(QJsonObject{{"cmd", "add_filter"},
                                   {"source", source},
                                   {"id", CoreClient::newId()},
                                   {"type_id", filterType},
                                   {"name", filterType.section(QLatin1Char('.'), 2)},
                                   {"props", QJsonObject{{"values", QJsonObject{}}}},
                                   {"enabled", true}});
    }
    if (!client.transact(QStringLiteral("Add filters"), filters)) {
        return 12;
    }
    return std::nullopt;
}

}  // namespace

QString pageEndBelowView(QScrollArea& area, int width) {
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QWidget* page = area.widget();
    if (page == nullptr) {
        return {};
    }
    int lowest = 0;
    QString lowestName;
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page) || widget->height() < 1) {
            continue;
        }
        const int bottom = widget->mapTo(area.viewport(), QPoint(0, widget->height())).y();
        if (bottom > lowest) {
            lowest = bottom;
            lowestName = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
        }
    }
    const int view = area.viewport()->height();
    if (view + 1 >= lowest) {
        return {};
    }
    return QStringLiteral("at %1 px: the page ends %2 px below the view (%3), scrolled to the end (%4 of %5); form %6 tall, its hint %7")
        .arg(width)
        .arg(lowest - view)
        .arg(lowestName)
        .arg(bar->value())
        .arg(bar->maximum())
        .arg(page->height())
        .arg(page->sizeHint().height());
}

HookRow inspectorReachHook() {
    HookRow row;
    row.name = QStringLiteral("--inspector-reach");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11, 12, 13};
    row.arm = [](HookFrame& frame, const QString& folder) {
        auto run = std::make_shared<ReachRun>();
        run->folder = folder;
        if (const std::optional<int> refused = prepareReachRun(*run, frame)) {
            QTimer::singleShot(0, frame.app, [code = *refused] { endRun(code); });
            return;
        }
        const StepFunction steps = selfStep([run](const StepFunction& self, int index) { reachStep(run, self, index); });
        startChain(frame.app, kReachFirstStepMs, steps);
    };
    return row;
}

}  // namespace tandra::selftest
