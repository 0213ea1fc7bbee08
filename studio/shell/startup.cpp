#include "shell/startup.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "core/core_client.h"
#include "diagnostics/crash_setup.h"
#include "diagnostics/driver_probe.h"
#include "diagnostics/hang_watch.h"
#include "diagnostics/own_files.h"
#include "diagnostics/quit_signals.h"
#include "diagnostics/quit_watchdog.h"
#include "diagnostics/restart_guard.h"
#include "diagnostics/session_log.h"
#include "diagnostics/shutdown.h"
#include "diagnostics/single_instance.h"
#include "diagnostics/stuck_instance.h"
#include "diagnostics/test_hooks.h"
#include "diagnostics/updates/update_controller.h"
#include "diagnostics/window_trace.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/hook_frame.h"
#include "selftest/harness/menu_actions.h"
#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"
#include "selftest/harness/worker_threads.h"
#include "selftest/hooks/window/timed_picture.h"
#include "selftest/registry.h"
#include "shell/app_identity.h"
#include "shell/collection_folder.h"
#include "shell/core_clock_pulse.h"
#include "shell/display_check.h"
#include "shell/eula.h"
#include "shell/deferred_steps.h"
#include "shell/launch_files.h"
#include "shell/later_launches.h"
#include "shell/log_upload_services.h"
#include "shell/health_tick.h"
#include "shell/perf_providers.h"
#include "shell/preview_startup.h"
#include "shell/quit_tail.h"
#include "shell/settings_carry_over.h"
#include "shell/settings_seed.h"
#include "shell/signal_quit.h"
#include "shell/start_options.h"
#include "shell/start_collection.h"
#include "shell/startup_splash.h"
#include "theme/core_theme_bundles.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"
#include "widgets/spin_scrubber.h"
#include "window/chrome/repaint_counter.h"
#include "window/main_window.h"
#include "window/new_source_asking.h"
#include "window/window_floor.h"

namespace tandra {
namespace {

// How long the whole quit may take before the watchdog ends the process.
constexpr int kQuitWatchMs = 20000;
// How long the process may take to end once the quit is done.
constexpr int kFinishMs = 15000;
constexpr int kQuitSaveMs = 10000;
constexpr int kReplacedExitWaitMs = 10000;
constexpr int kReplacedWaitSliceMs = 100;

// Hands `files` (none: an activation) to the profile's running studio: an exit code when this
// launch ends here. A studio that took the request and never answered may be ended first.
std::optional<int> handOverToRunning(const QStringList& files, QString& stuckMessage) {
    const single::HandOffResult result = single::handOff(files);
    switch (result.status) {
        case single::HandOffStatus::Answered:
            return 0;
        case single::HandOffStatus::Nobody:
            return std::nullopt;
        case single::HandOffStatus::Stuck:
            break;
    }
    if (!single::handleStuckLaunch(result.serverPid, stuckMessage)) {
        return 0;
    }
    return std::nullopt;
}

// A restart after a crash, and a relaunch into an update, name the studio they replace: it must
// be gone before this one hands anything over or takes the profile's name. `report` (when the
// splash may show) is called with each slice of the wait, so the user sees why nothing opens.
void waitForReplacedStudio(const QStringList& arguments, const std::function<void(int)>& report) {
    const qint64 pid = single::pidToWaitFor(arguments);
    if (pid == 0) {
        return;
    }
    bool ended = false;
    if (report) {
        QElapsedTimer waited;
        waited.start();
        while (!(ended = crash::waitForProcessExit(pid, 0)) && waited.elapsed() < kReplacedExitWaitMs) {
            report(kReplacedWaitSliceMs);
        }
    } else {
        ended = crash::waitForProcessExit(pid, kReplacedExitWaitMs);
    }
    if (ended) {
        return;
    }
    const bool crashed = arguments.contains(QStringLiteral("--recovered-from-crash"));
    std::fprintf(stderr, "%s (pid %lld) was still there after 10 s; starting anyway\n",
                 crashed ? "live recovery: the crashed Studio" : "update: the Studio being replaced",
                 static_cast<long long>(pid));
}

// The one-shot picture mode keeps no log, unless a test drives its quit for an update.
bool keepsLog(const QStringList& arguments) {
    // An early hook's report (a chat self-check's) is the only thing it prints.
    if (selftest::runsEarlyHook(selftest::registry(), arguments)) {
        return false;
    }
    return !arguments.contains(QStringLiteral("--snapshot")) ||
           (arguments.contains(QStringLiteral("--quit-for-update-after")) &&
            testHooksOn());
}

// Made just before the core client, so that whichever way start-up returns from there (a normal
// session, a self-test hook, a failed set-up), it goes after the client: the quit watch is told
// the quit is done and the session log ends.
struct EndOfRunGuard {
    EndOfRunGuard() = default;
    EndOfRunGuard(const EndOfRunGuard&) = delete;
    EndOfRunGuard& operator=(const EndOfRunGuard&) = delete;
    ~EndOfRunGuard() {
        // What is left (the log's end, the process's own) must not hang the quit.
        shutdown::finish(kFinishMs);
        sessionlog::end();
    }
};

// A quit asked for while the start-up's own dialogs ran (a signal's) found no event loop to end:
// the loop ends as soon as it runs.
void quitAskedBeforeTheLoop(QApplication& app) {
    if (shutdown::watching()) {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
}

}  // namespace

int runStudio(int argc, char** argv) {
    // Before anything touches the graphics stack; told once the log runs.
    const QString driverNote = driverprobe::startupNote();
    const QString noDisplay = displaycheck::problem();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 2;
    }
    identity::applyNames();
    QApplication app(argc, argv);
    // The core answers this thread without waiting for the program clock.
    core_mark_window_thread();
    // Every window shown from here on is watched for widgets that lost their place.
    WindowTrace::instance();
    identity::applyNames();
    identity::chooseSettingsStore();
    // Before the first setting is read: a new install keeps an earlier one's settings.
    identity::carryOverOlderSettings();
    // Where Help's log upload goes, before anything could upload.
    applyLogUploadAddress();
    logupload::setUploadServices(coreLogUploadServices());
    // Asked before start-up writes anything of its own (the agreement, the log, the state files).
    const bool earlierInstall = identity::hasEarlierInstall();
    // Dragging sideways over any number field changes its value.
    installSpinScrubber();
    // A box, a number or a slider takes the wheel only once it has the focus, in every window:
    // over one that hasn't, the wheel scrolls what holds it.
    wheelguard::guardEveryWindow();
    const QStringList arguments = app.arguments();
    // A switch the program doesn't read is named, never silently taken for one it does.
    if (const QString unknown = selftest::unknownSwitchesLine(selftest::unknownSwitches(arguments)); !unknown.isEmpty()) {
        std::fprintf(stderr, "%s\n", unknown.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    const bool snapshot = arguments.contains(QStringLiteral("--snapshot"));
    // A launch that installs a theme does that alone: its bundle is not handed to a running studio.
    const bool installingTheme = arguments.contains(QStringLiteral("--install-theme"));
    const QStringList files =
        snapshot || installingTheme ? QStringList()
                                    : ownfiles::commandLineFiles(selftest::argumentsOnTheirOwn(arguments));
    {
        // Lives only for the wait.
        std::function<void(int)> waitReporter;
        if (splash::allowed(snapshot, true)) {
            waitReporter = splash::waitShowingSplash;
        }
        waitForReplacedStudio(arguments, waitReporter);
    }
    QString stuckMessage;
    if (!files.isEmpty()) {
        if (const std::optional<int> code = handOverToRunning(files, stuckMessage)) {
            return *code;
        }
    }
    if (!snapshot && files.isEmpty() && single::canHandOff(arguments)) {
        if (const std::optional<int> code = handOverToRunning({}, stuckMessage)) {
            return *code;
        }
    }
    eula::prepare();
    const bool splashAllowed = splash::allowed(false, true);
    if (splashAllowed) {
        splash::showStatus(QObject::tr("Starting Tandra Studio…"));
    }
    if (keepsLog(arguments)) {
        if (sessionlog::start()) {
            if (!stuckMessage.isEmpty()) {
                qWarning().noquote() << stuckMessage;
            }
            sessionlog::logSystemHeader();
            if (!driverNote.isEmpty()) {
                qInfo().noquote() << driverNote;
                sessionlog::rememberStartupLine(driverNote);
            }
            sessionlog::watchScreens();
        }
        hangwatch::Options hangOptions;
        hangOptions.clockPulse = hangwatch::clockPulseFromCore;
        hangOptions.dumpHang = hangwatch::writeHangDump;
        hangwatch::noteUiThread();
        hangwatch::start(&app, hangOptions);
    }
    // A quit that hangs still ends the log before the process goes.
    shutdown::setBeforeEnd(sessionlog::end);

    const QString dataFolder = identity::dataFolder();
    // Recorded before the collection opens or the GPU starts: a launch that cannot write it is
    // never restarted after a crash.
    auto guard = std::make_unique<recovery::RestartGuard>(QDir(dataFolder).filePath("state"));
    const bool restartWanted = recovery::restartEnabled();
    // Only the launches the crash helper made count towards its limit, never the user's own.
    const bool afterCrash = arguments.contains(QStringLiteral("--recovered-from-crash")) ||
                            arguments.contains(QStringLiteral("--crashed-at"));
    if (!guard->recordStart(QDateTime::currentMSecsSinceEpoch(), afterCrash) || !restartWanted) {
        guard->disarm();
        qInfo().noquote() << "recovery: the restart after a crash is off for this launch";
    }
    recovery::setProcessGuard(guard.get());

    {
        // Theme problems are written to the log for the whole run.
        ThemeManager& themes = ThemeManager::instance();
        QObject::connect(&themes, &ThemeManager::themeError, [](const QString& message) {
            qWarning().noquote() << "theme:" << message;
        });
        QObject::connect(&themes, &ThemeManager::themeWarnings, [](const QStringList& warnings) {
            qWarning().noquote() << "theme warnings:" << warnings.join(QStringLiteral("; "));
        });
        themes.init();
        // "--install-theme <bundle>": the core installs the bundle into the themes folder, and the
        // launch ends there (0 installed, 1 not).
        const qsizetype installAt = arguments.indexOf(QStringLiteral("--install-theme"));
        if (installAt >= 0) {
            const QString bundle = installAt + 1 < arguments.size() ? arguments.at(installAt + 1) : QString();
            const QJsonObject installed =
                bundle.isEmpty() ? QJsonObject{{"error", QStringLiteral("--install-theme needs a .tandratheme file")}}
                                 : installThemeBundle(bundle, ThemeManager::userThemesDir());
            guard->disarm();
            recovery::setProcessGuard(nullptr);
            if (!installed.value("ok").toBool()) {
                qWarning().noquote() << "install-theme:" << installed.value("error").toString();
                return 1;
            }
            themes.rescan();
            qInfo().noquote() << "install-theme: installed" << installed.value("id").toString() << "in"
                              << installed.value("dir").toString();
            return 0;
        }
        // "--theme <id>": this launch's look; a theme that won't apply ends the launch with 2.
        const qsizetype themeAt = arguments.indexOf(QStringLiteral("--theme"));
        if (themeAt >= 0 && (themeAt + 1 >= arguments.size() || !themes.apply(arguments.at(themeAt + 1)))) {
            guard->disarm();
            recovery::setProcessGuard(nullptr);
            return 2;
        }
    }
    // The self-test hooks' first point, before any collection opens: a hook that may not arm on
    // this launch ends it, and an early hook runs to its end.
    const selftest::Launch launch{
        arguments, testHooksOn(),
        selftest::collectionNamed(arguments, qEnvironmentVariable("TANDRA_COLLECTION_DIR")), {},
        {eula::needed, [] { return eula::runIfNeeded(nullptr); }, eula::acceptedHow}};
    if (const std::optional<int> checked = selftest::startEarly(selftest::registry(), launch)) {
        guard->disarm();
        recovery::setProcessGuard(nullptr);
        return *checked;
    }
    splash::registerFont();

    QSettings settings;
    splash::updateIfOpen(QObject::tr("Loading your scenes…"));
    {
        // Opening the core pushes the audio settings to it, this one among them.
        QSettings seeded;
        identity::seedHeadphonesOnAirDefault(seeded, earlierInstall);
    }
    // Taken from here (a SIGTERM while the first-run agreement is asked ends the run as any quit
    // does), kept until the log has ended: a SIGTERM in the quit's tail waits for it instead of
    // cutting it short.
    std::optional<shutdown::QuitSignals> quitSignals;
    const EndOfRunGuard endOfRun;
    quitSignals.emplace(quitForSignal);
    auto client = std::make_unique<CoreClient>();
    const startcollection::Result opened = startcollection::open(
        *client,
        {selftest::namedCollectionFolder(arguments), qEnvironmentVariable("TANDRA_COLLECTION_DIR"),
         settings.value("collection/current").toString(),
         collectionfolder::defaultFolder(dataFolder)},
        startcollection::dialogs());
    if (opened.outcome != startcollection::Outcome::Opened) {
        // A signal's quit closed the agreement: that is no answer to it.
        if (opened.outcome == startcollection::Outcome::Declined && !shutdown::watching()) {
            qInfo().noquote() << "eula: declined on first run; quitting";
        }
        guard->disarm();
        recovery::setProcessGuard(nullptr);
        return opened.outcome == startcollection::Outcome::Failed ? 1 : 0;
    }
    const QString folder = opened.folder;
    // The guard again on the collection that opened: an answer that opened the user's own
    // collection in place of the one named never lets a hook edit it.
    if (const std::optional<selftest::Refusal> refused = selftest::refusalOnOpened(
            selftest::registry(), arguments, qEnvironmentVariable("TANDRA_COLLECTION_DIR"), folder)) {
        selftest::reportLine(refused->line);
        guard->disarm();
        recovery::setProcessGuard(nullptr);
        return refused->code;
    }
    if (splashAllowed) {
        splash::showStatus(QObject::tr("Getting your sources ready…"));
    }
    previewstartup::applyBeforeWindow(app.arguments().mid(1));
    setNewSourceAskingForLaunch(app.arguments().mid(1));
    // A picture run checks for no updates by itself.
    UpdateController::setSnapshotMode(!selftest::switchValue(arguments, QStringLiteral("--snapshot")).isEmpty());
    auto window = std::make_unique<MainWindow>(*client, QFileInfo(folder).fileName(), dataFolder);
    WindowTrace::instance().setMainWindow(window.get());
    selftest::HookFrame hookFrame{&app, window.get(), client.get(), arguments,
                                  selftest::switchValue(arguments, QStringLiteral("--snapshot")),
                                  window.get()};
    // "--theme-then <id>": another look a while after the loop starts.
    selftest::armThemeThen(arguments);
    // "--drag-load N": N busy threads load the machine while a drag check runs, until the quit.
    selftest::startLoadSpinners(selftest::switchNumber(arguments, QStringLiteral("--drag-load")));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { selftest::stopLoadSpinners(); });
    // The options hooks rely on set the window up first; one that finds nothing ends the launch.
    const auto closeAndReturn = [&](int code) {
        window.reset();
        client.reset();
        guard->disarm();
        recovery::setProcessGuard(nullptr);
        return code;
    };
    const bool pictureRun = selftest::pictureRun(selftest::registry(), arguments);
    if (pictureRun) {
        if (const std::optional<int> refused = startoptions::apply(*window, arguments)) {
            return closeAndReturn(*refused);
        }
        // A picture hook runs alone: the rest of start-up is skipped. With none given, the main
        // window itself is pictured after its options' steps.
        if (!selftest::armPictureHook(selftest::registry(), hookFrame)) {
            if (const std::optional<int> refused = selftest::armTimedPicture(hookFrame)) {
                return closeAndReturn(*refused);
            }
            window->show();
        }
        quitAskedBeforeTheLoop(app);
        return closeAndReturn(app.exec());
    }
    window->show();
    if (!pictureRun) {
        if (const std::optional<int> refused = startoptions::apply(*window, arguments)) {
            return closeAndReturn(*refused);
        }
    }
    // The backup note, the permissions offer and the lists' warm-up, once the window is up.
    const bool hookRun = !selftest::chosen(selftest::registry(), arguments).empty();
    deferred::arm(window.get(), deferred::plan(arguments, hookRun), deferred::actionsFor(window.get(), *client));
    deferred::noteRecoveredCollectionOnReopen(window.get(), *client);
    repaints::install();
    // How the studio is doing, in the session log every minute (TANDRA_LOG_PERF_MS: faster).
    sessionlog::startPerf(perfProviders(*window, *client), sessionlog::perfPeriodMs(qgetenv("TANDRA_LOG_PERF_MS")));
    // The core's notices for the user and the graphics card running out of memory, as toasts.
    startHealthTick(*window);
    splash::watchMainWindow(window.get());
    listenForLaterLaunches(window.get(), single::serverName());
    // Its own files named on this launch's command line (none were handed to a running studio).
    openLaunchFilesLater(window.get(), files, arguments);
    selftest::armSessionOptions(hookFrame);
    selftest::armNormalHooks(selftest::registry(), hookFrame);

    // Every way out is under the process's quit watch, which the end of the run finishes with the
    // quit's length in the log. The end signals and an update start it with their quit; the
    // window's close button with the window's close, before the outputs stop; a
    // quit the application makes by itself (a test's) at the loop's end. The first start holds.
    QObject::connect(window.get(), &MainWindow::closing, [] {
        shutdown::begin(QStringLiteral("quit"), QuitThroughMainWindow::kQuitLimitMs, 0);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        shutdown::beginQuit();
        shutdown::begin(QStringLiteral("quit"), kQuitWatchMs, 0);
        shutdown::saveCollection(kQuitSaveMs);
    });
    // The quit's last step, after its own (the save) connected above; the capture rights are
    // told again on each activation by the main window.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [] { shutdown::step(QStringLiteral("finishing the event loop")); });
    quitAskedBeforeTheLoop(app);
    const int code = app.exec();
    // A quit the application was told to make (an update's, a test's) never closed the window:
    // what its close does for the outputs is done here, before the window and the core go.
    runQuitTail(quitTailSteps(*window));
    window.reset();
    client.reset();
    // The event loop ended and everything closed in order: a clean run.
    previewstartup::cleanEnd();
    recovery::setProcessGuard(nullptr);
    return code;
}

}  // namespace tandra
