// Theme Studio's colour edits on a collection of nine scenes and twenty sources, the main window
// and the studio open over a themes folder of the run's own, each edit the next hue of a drag:
// - the edit shown in the studio's preview: the theme service's restyle of the preview, over as
//   many turns of the event loop as it takes, for the accent and for the secondary text colour.
//   Its longest turn is what the "--theme-studio-perf" check holds to its preview budget (16 ms by
//   default);
// - the studio's own answer to the edit (its rows, swatches and checks brought up to date), one
//   turn of the editing, which that check holds to twice the preview budget;
// - the edit put on the whole program, as the studio does once the user pauses: its time is what
//   the check holds to its whole-app budget (400 ms by default), the repaint after it apart;
// - the check's reference, the restyle of 300 controls, by which it scales its budgets to the
//   computer's speed (x1 up to 15 ms, at most x4).
// The budgets and the longest times the theme service counted are shown as counters.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/menu_pieces.h"
#include "selftest/hooks/theme/theme_perf_hook.h"
#include "selftest/probes/turn_probe.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"
#include "window_bench_support.h"

namespace {

using namespace tandra;
using bench::colourSource;
using bench::idOf;
using bench::parsed;
using bench::settle;

// Beside the scene a new collection starts with.
constexpr int kScenes = 8;
constexpr int kSources = 20;
const QString kAccent = QStringLiteral("color.accent");
const QString kSecondaryText = QStringLiteral("color.text.secondary");

QJsonObject sceneLayer(const QString& scene, const QString& canvas, const QString& item,
                       const QString& source, int n) {
    return bench::freeLayer(scene, canvas, item, source, n,
                            QJsonArray{0.04 * (n % 7), 0.05 * (n % 5)}, 0.25);
}

// Eight more scenes and twenty colour sources, the first of them showing all the sources and every
// other one a few, written into `folder` through the core's C interface.
bool writeCollection(const QString& folder) {
    char* failure = nullptr;
    TandraCore* core = core_open(folder.toUtf8().constData(), &failure);
    if (core == nullptr) {
        core_free_string(failure);
        return false;
    }
    const QString canvas = bench::mainCanvasId(parsed(core_state(core)));
    QJsonArray commands;
    for (int n = 0; n < kSources; ++n) {
        commands.append(colourSource(idOf(2, n), n));
    }
    int layer = 0;
    for (int s = 0; s < kScenes; ++s) {
        const QString scene = idOf(1, s);
        commands.append(QJsonObject{{"cmd", "create_scene"},
                                    {"id", scene},
                                    {"name", QStringLiteral("Scene %1").arg(s + 1)}});
        const int shown = s == 0 ? kSources : 3;
        for (int l = 0; l < shown; ++l) {
            commands.append(
                sceneLayer(scene, canvas, idOf(3, layer), idOf(2, (s + l) % kSources), l));
            ++layer;
        }
    }
    commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", idOf(1, 0)}});
    const QJsonObject batch{
        {"label", "Collection"}, {"origin", QJsonObject{{"kind", "ui"}}}, {"commands", commands}};
    const QJsonObject reply = parsed(core_apply_transaction(
        core, QJsonDocument(batch).toJson(QJsonDocument::Compact).constData()));
    const bool saved = core_save_now(core, 10000) == 1;
    core_close(core);
    return reply.value("result").toString() == "committed" && saved;
}

// The main window over the collection and Theme Studio on a new theme, both shown and settled.
struct Studio {
    QTemporaryDir folder;
    QTemporaryDir data;
    CoreClient client;
    std::unique_ptr<MainWindow> window;
    ThemeStudio* studio = nullptr;
    int hue = 0;

    bool open() {
        QString error;
        if (!writeCollection(folder.path()) || !client.open(folder.path(), &error)) {
            return false;
        }
        if (!ThemeManager::instance().apply(QStringLiteral("studio-dark"))) {
            return false;
        }
        window = std::make_unique<MainWindow>(client, "Bench", data.path());
        window->resize(1600, 1000);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), 60000)) {
            return false;
        }
        settle();
        window->openThemeStudio({});
        studio = window->themeStudio();
        if (studio == nullptr) {
            return false;
        }
        // The new theme opens as an edit does: previewed after a pause, then put on the whole
        // program after a longer one, which would cut short a preview being measured.
        QSignalSpy applied(&ThemeManager::instance(), &ThemeManager::themeChanged);
        studio->resize(1440, 900);
        if (!QTest::qWaitForWindowExposed(studio, 60000) ||
            (applied.isEmpty() && !applied.wait(60000))) {
            return false;
        }
        settle();
        return true;
    }
    ~Studio() {
        if (studio != nullptr) {
            ThemeManager::instance().clearDraft(studio->document().id);
        }
        window.reset();
        ThemeManager::instance().apply(QStringLiteral("studio-dark"));
    }

    // The next colour of a drag through the picker's hues for `token`, written into the studio's
    // document alone (no save, no timers), and the document's text.
    QByteArray nextColour(const QString& token = kAccent) {
        hue = (hue + 23) % 360;
        studio->setTokenValue(token, QColor::fromHsv(hue, 190, 245).name(QColor::HexRgb).toUpper());
        return studio->document().toJson();
    }
};

// The check's budget, that budget scaled as the check scales it by the reference restyle timed
// now (`budget_x`), and the longest time the theme service counted.
void budgetCounters(benchmark::State& state, qint64 budget, qint64 longest) {
    selftest::TurnProbe probe;
    probe.setRestyle(selftest::timeStyleSheetRestyle());
    state.counters["budget_ms"] = static_cast<double>(budget);
    state.counters["budget_x"] = probe.budgetFactor;
    state.counters["scaled_budget_ms"] =
        std::round(static_cast<double>(budget) * probe.budgetFactor);
    state.counters["longest_ms"] = static_cast<double>(longest);
}

// One colour edit restyled in the studio's preview, until the theme service says it is done: the
// accent (which rules for every widget use, so the preview is restyled at once) and the secondary
// text colour (which only some kinds of widget use, so the preview is restyled piece by piece).
void BM_PreviewColourEdit(benchmark::State& state) {
    const QString token = state.range(0) == 0 ? kAccent : kSecondaryText;
    Studio s;
    if (!s.open()) {
        state.SkipWithError("the window or the studio did not open");
        return;
    }
    ThemeManager& themes = ThemeManager::instance();
    themes.resetPerformanceCounters();
    for (auto _ : state) {
        const QByteArray text = s.nextColour(token);
        const int before = themes.previewsDone();
        QElapsedTimer clock;
        clock.start();
        if (!themes.previewDraft(s.studio->document().id, text, s.studio->previewStage())) {
            state.SkipWithError("the draft was not previewed");
            return;
        }
        const QDeadlineTimer hang(60000);
        while (themes.previewsDone() == before && !hang.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (themes.previewsDone() == before) {
            state.SkipWithError("the preview never finished");
            return;
        }
        settle();
    }
    budgetCounters(state, selftest::PerfBudgets{}.preview, themes.longestTurnMs());
    state.counters["pieces"] =
        benchmark::Counter(themes.partsRestyled(), benchmark::Counter::kAvgIterations);
    state.counters["at_once"] = benchmark::Counter(themes.previewsDone() - themes.previewsInTurns(),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewColourEdit)
    ->ArgName("secondary_text")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The studio's own answer to one colour edit: the document resolved, the rows and the checks
// brought up to date (the preview and the save follow on timers of their own).
void BM_StudioColourEdit(benchmark::State& state) {
    Studio s;
    if (!s.open()) {
        state.SkipWithError("the window or the studio did not open");
        return;
    }
    qint64 longest = 0;
    for (auto _ : state) {
        s.nextColour();
        QElapsedTimer clock;
        clock.start();
        s.studio->refresh(false);
        const qint64 ns = clock.nsecsElapsed();
        longest = std::max(longest, ns / 1000000);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    budgetCounters(state, 2 * selftest::PerfBudgets{}.preview, longest);
}
BENCHMARK(BM_StudioColourEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

// One colour edit put on the whole program; the repaint after it is not counted.
void BM_WholeAppColourApply(benchmark::State& state) {
    Studio s;
    if (!s.open()) {
        state.SkipWithError("the window or the studio did not open");
        return;
    }
    ThemeManager& themes = ThemeManager::instance();
    themes.resetPerformanceCounters();
    for (auto _ : state) {
        const QByteArray text = s.nextColour();
        QElapsedTimer clock;
        clock.start();
        if (!themes.applyDraft(s.studio->document().id, text)) {
            state.SkipWithError("the draft was not applied");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        settle();
    }
    if (!themes.lastChangeColorsOnly()) {
        state.SkipWithError("the apply restyled more than colours");
        return;
    }
    budgetCounters(state, selftest::PerfBudgets{}.apply, themes.longestApplyMs());
    state.counters["applies"] =
        benchmark::Counter(themes.appliesDone(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeAppColourApply)->UseManualTime()->Unit(benchmark::kMillisecond);

// The check's reference job: 300 controls restyled by the application's style sheet (the fastest
// of three), with the factor the check would scale its budgets by and how much slower than an idle
// computer's 15 ms this one is now (over 3, the check reports its problems as SKIP).
void BM_ReferenceRestyle(benchmark::State& state) {
    Studio s;
    if (!s.open()) {
        state.SkipWithError("the window or the studio did not open");
        return;
    }
    selftest::TurnProbe probe;
    double worst = 0;
    for (auto _ : state) {
        const double ms = selftest::timeStyleSheetRestyle();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    probe.setRestyle(worst);
    state.counters["budget_x"] = probe.budgetFactor;
    state.counters["slowdown"] = probe.restyleRatio;
}
BENCHMARK(BM_ReferenceRestyle)->UseManualTime()->Unit(benchmark::kMillisecond);

// The theme service's lines of what each restyle cost would drown the table.
void quietInfo(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtInfoMsg && type != QtDebugMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // As the front end's tests run it: offscreen, the widgets drawing the canvas themselves, the
    // settings, themes and icon cache in folders of the run's own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TANDRA_PREVIEW", "cpu");
    qputenv("TANDRA_PREVIEW_PRESENT", "1");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/settings");
    qInstallMessageHandler(quietInfo);
    tandra::ThemeManager::instance().init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
