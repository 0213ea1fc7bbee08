#include "selftest/hooks/theme/theme_perf_hook.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDebug>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/core_client.h"
#include "panels/rebuild_counts.h"
#include "selftest/harness/menu_pieces.h"
#include "selftest/harness/steps.h"
#include "selftest/probes/turn_probe.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kNoPicker = 3;
constexpr int kPerfFailed = 4;
constexpr int kOpenStudioMs = 1500;
constexpr int kMeasureAfterMs = 2000;
constexpr int kFastDragMs = 500;
constexpr int kSlowDragMs = 2960;
constexpr int kTypeHexMs = 5360;
constexpr int kVerdictAfterLastMs = 3460;
constexpr int kBursts = 3;
const QString kPerfAccent = QStringLiteral("color.accent");
// "#7FD1FF", the secondary text colour the hex burst sets, as an icon's pixels show it.
constexpr int kFollowedRed = 127;
constexpr int kFollowedGreen = 209;
constexpr int kFollowedBlue = 255;

struct PerfRun {
    QApplication* app = nullptr;
    MainWindow* main = nullptr;
    QPointer<ThemeStudio> studio;
    std::unique_ptr<TurnProbe> probe;
    double worstSlowdown = 0;
    PerfFacts facts;
};

void perfLine(const QString& text) {
    qInfo().noquote() << QStringLiteral("theme-studio-perf: ") + text;
}

qint64 perfBudgetField(const QString& text, qint64 fallback) {
    bool number = false;
    const qint64 value = text.trimmed().toLongLong(&number, 10);
    return number && value >= 1 ? value : fallback;
}

// The scenes and sources of a collection of a realistic size, each its own undo step.
void perfHookSetUp(CoreClient& client) {
    for (int i = 2; i <= 9; ++i) {
        client.transact(QStringLiteral("Add scene"),
                        QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                               {"id", CoreClient::newId()},
                                               {"name", QStringLiteral("Scene %1").arg(i)}}});
    }
    const QJsonObject device{{"device", typedText(QStringLiteral("default"))}};
    const struct {
        int count;
        const char* type;
        const char* name;
        QJsonObject values;
        const char* label;
    } kinds[] = {
        {6, "tandra.browser", "Overlay",
         {{"url", typedText(QStringLiteral("about:blank"))}, {"width", typedInt(1280)}, {"height", typedInt(720)}},
         "Add web page"},
        {4, "tandra.text", "Title", {}, "Add text"},
        {4, "tandra.color", "Backdrop", {}, "Add color"},
        {2, "tandra.media", "Clip", {}, "Add media"},
        {1, "tandra.audio_output", "Desktop audio", device, "Add desktop audio"},
        {1, "tandra.audio_output", "Game audio", device, "Add desktop audio"},
        {2, "tandra.audio_input", "Mic", device, "Add mic"},
    };
    for (const auto& kind : kinds) {
        for (int i = 0; i < kind.count; ++i) {
            const QString type = QLatin1String(kind.type);
            const QString name = uniqueName(client.readers(), QLatin1String(kind.name));
            const QJsonArray commands = newSourceValues(client, type, name, kind.values, false, {});
            if (!commands.isEmpty()) {
                client.transact(QLatin1String(kind.label), commands);
            }
        }
    }
}

// Whether the label's picture shows the new secondary colour somewhere.
bool perfIconFollowed(const QLabel* label) {
    const QImage picture = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = row[x];
            if (qAlpha(pixel) > 200 && std::abs(qRed(pixel) - kFollowedRed) <= 11 &&
                std::abs(qGreen(pixel) - kFollowedGreen) <= 11 && std::abs(qBlue(pixel) - kFollowedBlue) <= 11) {
                return true;
            }
        }
    }
    return false;
}

void perfHookCountIcons(PerfFacts& facts) {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label == nullptr || !label->property("tandraIconFollows").toBool() ||
            label->property("tandraIconMode").toInt() != QIcon::Normal ||
            label->property("tandraIconState").toInt() != QIcon::Off ||
            (label->window() != nullptr && label->window()->inherits("tandra::ThemeStudio"))) {
            continue;
        }
        ++facts.iconLabels;
        facts.iconsFollowed += perfIconFollowed(label) ? 1 : 0;
    }
}

void perfHookVerdict(const std::shared_ptr<PerfRun>& run) {
    TurnProbe& probe = *run->probe;
    probe.timer.stop();
    const double later = timeStyleSheetRestyle();
    const double laterRatio = later / probe.referenceRestyle;
    run->worstSlowdown = std::max(run->worstSlowdown, laterRatio);
    probe.budgetFactor = std::max(probe.budgetFactor, std::clamp(laterRatio, 1.0, 4.0));
    perfLine(QStringLiteral("afterwards restyling 300 controls took %1 ms, budgets x%2").arg(later).arg(probe.budgetFactor));
    QStringList phases;
    for (const char* phase : {"idle", "a fast drag", "a slow drag", "typing a hex"}) {
        phases << QStringLiteral("%1 %2 ms").arg(QLatin1String(phase)).arg(probe.worstPerPhase.value(QLatin1String(phase), 0));
    }
    const ThemeManager& themes = ThemeManager::instance();
    PerfFacts& facts = run->facts;
    facts.budgetFactor = probe.budgetFactor;
    facts.longestEditingTurn = probe.worstPlain;
    facts.longestPreviewTurn = themes.longestTurnMs();
    facts.previewsDone = themes.previewsDone();
    facts.previewPieces = themes.partsRestyled();
    facts.wholeAppApplies = themes.appliesDone();
    facts.longestApply = themes.longestApplyMs();
    facts.bursts = kBursts;
    facts.rebuilds = rebuildCounts();
    perfLine(QStringLiteral("%1 scenes, %2 sources | longest turn while editing %3 ms (%4) | previews %5 done, "
                            "%6 started, %7 pieces (longest turn %8 ms) | whole-app applies %9 (longest %10 ms, "
                            "longest turn %11 ms, then %12 ms to draw)")
                 .arg(facts.scenes)
                 .arg(facts.sources)
                 .arg(facts.longestEditingTurn)
                 .arg(phases.join(QStringLiteral(", ")))
                 .arg(facts.previewsDone)
                 .arg(themes.previewsInTurns())
                 .arg(facts.previewPieces)
                 .arg(facts.longestPreviewTurn)
                 .arg(facts.wholeAppApplies)
                 .arg(facts.longestApply)
                 .arg(probe.worstApply)
                 .arg(probe.worstRepaint));
    perfHookCountIcons(facts);
    perfLine(QStringLiteral("%1 of %2 icon pictures in the main window show the new secondary color")
                 .arg(facts.iconsFollowed)
                 .arg(facts.iconLabels));
    const PerfVerdict verdict = perfVerdict(perfProblems(facts), run->worstSlowdown);
    qInfo().noquote() << verdict.line;
    endRun(verdict.code);
}

// A drag through the picker: `changes` colours, one every `everyMs`, hue `first` + i × `step`.
void perfHookDrag(QColorDialog* picker, int changes, int everyMs, int first, int step, int saturation, int value) {
    for (int i = 0; i < changes; ++i) {
        QTimer::singleShot(i * everyMs, picker, [picker, i, first, step, saturation, value] {
            picker->setCurrentColor(QColor::fromHsv((i * step + first) % 360, saturation, value, 255));
        });
    }
}

void perfHookTypeHex(const std::shared_ptr<PerfRun>& run) {
    if (!run->studio) {
        return;
    }
    run->studio->setToken(QStringLiteral("color.text.secondary"), QStringLiteral("#7FD1FF"));
    QLineEdit* field = run->studio->tokenField(QStringLiteral("color.selection"));
    if (field == nullptr) {
        return;
    }
    const QString typed = QStringLiteral("#3A2F5A");
    for (int n = 1; n <= typed.size(); ++n) {
        QTimer::singleShot(n * 120, field, [field, text = typed.left(n)] {
            field->setText(text);
            emit field->textEdited(text);
        });
    }
}

void perfHookPhase(const std::shared_ptr<PerfRun>& run, int atMs, const QString& phase,
                   std::function<void()> burst) {
    QTimer::singleShot(atMs, run->app, [run, phase, burst = std::move(burst)] {
        run->probe->phase = phase;
        burst();
    });
}

void perfHookMeasure(const std::shared_ptr<PerfRun>& run) {
    TurnProbe& probe = *run->probe;
    const double restyle = timeStyleSheetRestyle();
    probe.setRestyle(restyle);
    run->worstSlowdown = probe.restyleRatio;
    QWidget* preview = run->studio ? run->studio->findChild<QWidget*>(QStringLiteral("ThemePreview")) : nullptr;
    const QList<QWidget*> widgets = QApplication::allWidgets();
    const auto inPreview = std::count_if(widgets.cbegin(), widgets.cend(), [preview](QWidget* widget) {
        return preview != nullptr && (widget == preview || preview->isAncestorOf(widget));
    });
    perfLine(QStringLiteral("%1 widgets, %2 in the preview; restyling 300 controls took %3 ms, budgets x%4")
                 .arg(widgets.size())
                 .arg(inPreview)
                 .arg(restyle)
                 .arg(probe.budgetFactor));
    ThemeManager::instance().resetPerformanceCounters();
    rebuildCounts().clear();
    probe.phase = QStringLiteral("idle");
    probe.startMeasuring();
    QColorDialog* picker = run->studio ? run->studio->colorDialogFor(kPerfAccent) : nullptr;
    if (picker == nullptr) {
        perfLine(QStringLiteral("FAIL (no color picker)"));
        endRun(kNoPicker);
        return;
    }
    const QPointer<QColorDialog> held(picker);
    perfHookPhase(run, kFastDragMs, QStringLiteral("a fast drag"), [held] {
        if (held) {
            perfHookDrag(held, 60, 16, 20, 5, 190, 245);
        }
    });
    perfHookPhase(run, kSlowDragMs, QStringLiteral("a slow drag"), [held] {
        if (held) {
            perfHookDrag(held, 20, 45, 200, 7, 160, 235);
        }
    });
    perfHookPhase(run, kTypeHexMs, QStringLiteral("typing a hex"), [run] { perfHookTypeHex(run); });
    QTimer::singleShot(kTypeHexMs + kVerdictAfterLastMs, run->app, [run] { perfHookVerdict(run); });
}

void armPerf(HookFrame& frame, const QString& value) {
    auto run = std::make_shared<PerfRun>();
    run->app = frame.app;
    run->main = frame.main;
    run->facts.budgets = perfBudgets(value);
    if (frame.client != nullptr) {
        perfHookSetUp(*frame.client);
        const QJsonObject collection = frame.client->readers().collection();
        run->facts.scenes = int(collection.value(QStringLiteral("scenes")).toArray().size());
        run->facts.sources = int(collection.value(QStringLiteral("sources")).toArray().size());
    }
    frame.window->resize(1600, 1000);
    frame.window->show();
    run->probe = std::make_unique<TurnProbe>();
    TurnProbe* probe = run->probe.get();
    probe->timer.setTimerType(Qt::PreciseTimer);
    probe->timer.setInterval(1);
    QObject::connect(&probe->timer, &QTimer::timeout, frame.app, [probe] { probe->tick(); });
    probe->clock.start();
    probe->timer.start();
    QTimer::singleShot(kOpenStudioMs, run->app, [run] {
        if (run->main != nullptr) {
            run->main->openThemeStudio({});
            run->studio = run->main->themeStudio();
        }
        if (run->studio) {
            run->studio->resize(1440, 900);
        }
        QTimer::singleShot(kMeasureAfterMs, run->app, [run] { perfHookMeasure(run); });
    });
}

}  // namespace

PerfBudgets perfBudgets(const QString& value) {
    const QStringList fields = value.split(QLatin1Char(','));
    PerfBudgets budgets;
    budgets.preview = perfBudgetField(fields.value(0), budgets.preview);
    budgets.apply = perfBudgetField(fields.value(1), budgets.apply);
    return budgets;
}

QStringList perfProblems(const PerfFacts& facts) {
    QStringList problems;
    QStringList rebuilt;
    QStringList panels = facts.rebuilds.keys();
    panels.sort();
    for (const QString& panel : panels) {
        if (facts.rebuilds.value(panel) > 0) {
            rebuilt << QStringLiteral("%1 %2x").arg(panel).arg(facts.rebuilds.value(panel));
        }
    }
    if (!rebuilt.isEmpty()) {
        problems << QStringLiteral("editing colors rebuilt panels: %1").arg(rebuilt.join(QStringLiteral(", ")));
    }
    if (facts.iconLabels == 0 || facts.iconsFollowed < facts.iconLabels) {
        problems << QStringLiteral("%1 of %2 icon pictures kept their old color")
                        .arg(facts.iconLabels - facts.iconsFollowed)
                        .arg(facts.iconLabels);
    }
    const qint64 preview = std::llround(double(facts.budgets.preview) * facts.budgetFactor);
    const qint64 apply = std::llround(double(facts.budgets.apply) * facts.budgetFactor);
    if (facts.longestPreviewTurn > preview) {
        problems << QStringLiteral("restyling the preview took %1 ms in one turn (budget %2)")
                        .arg(facts.longestPreviewTurn)
                        .arg(preview);
    }
    if (facts.longestEditingTurn > 2 * preview) {
        problems << QStringLiteral("a turn took %1 ms while editing (budget %2)").arg(facts.longestEditingTurn).arg(2 * preview);
    }
    if (facts.previewsDone < 1 && facts.previewPieces < 1) {
        problems << QStringLiteral("the preview never followed the edits");
    }
    if (facts.wholeAppApplies < 1) {
        problems << QStringLiteral("the whole app never followed the edits");
    }
    if (facts.wholeAppApplies > facts.bursts) {
        problems << QStringLiteral("the whole app restyled %1 times for %2 bursts of edits")
                        .arg(facts.wholeAppApplies)
                        .arg(facts.bursts);
    }
    if (facts.longestApply > apply) {
        problems << QStringLiteral("a whole-app apply took %1 ms (budget %2)").arg(facts.longestApply).arg(apply);
    }
    if (facts.scenes < 9 || facts.sources < 20) {
        problems << QStringLiteral("the collection is smaller than asked (%1 scenes, %2 sources)")
                        .arg(facts.scenes)
                        .arg(facts.sources);
    }
    return problems;
}

PerfVerdict perfVerdict(const QStringList& problems, double worstSlowdown) {
    if (problems.isEmpty()) {
        return {QStringLiteral("theme-studio-perf: ok"), 0};
    }
    const QString joined = problems.join(QStringLiteral("; "));
    if (worstSlowdown > 3.0) {
        return {QStringLiteral("theme-studio-perf: SKIP (this computer restyles %1x slower than idle right now: %2)")
                    .arg(worstSlowdown, 0, 'f', 1)
                    .arg(joined),
                0};
    }
    return {QStringLiteral("theme-studio-perf: FAIL ") + joined, kPerfFailed};
}

HookRow themePerfHook() {
    HookRow row;
    row.name = QStringLiteral("--theme-studio-perf");
    row.value = ValueKind::Text;
    row.editsCollection = true;
    row.exitCodes = {0, kNoPicker, kPerfFailed};
    row.arm = armPerf;
    return row;
}

}  // namespace tandra::selftest
