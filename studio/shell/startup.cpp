#include "shell/startup.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <cstdio>
#include <memory>

#include "core/core_client.h"
#include "diagnostics/quit_watchdog.h"
#include "diagnostics/restart_guard.h"
#include "diagnostics/shutdown.h"
#include "shell/app_identity.h"
#include "shell/collection_folder.h"
#include "shell/eula.h"
#include "shell/preview_startup.h"
#include "shell/startup_splash.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra {
namespace {

// How long the whole quit may take before the watchdog ends the process.
constexpr int kQuitWatchMs = 20000;
constexpr int kQuitSaveMs = 10000;

// A named folder without a collection: the user decides; the default opens otherwise.
QString confirmFolder(const collectionfolder::Choice& choice) {
    if (!choice.ask) {
        return choice.folder;
    }
    QMessageBox box(QMessageBox::Question, QObject::tr("Tandra Studio"),
                    QObject::tr("There's no collection in this folder:"), QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    box.setText(QObject::tr("There's no collection in this folder:\n%1\n\nStart a new collection "
                            "there, or open your usual collection?")
                    .arg(QDir::toNativeSeparators(choice.named)));
    QPushButton* fresh =
        box.addButton(QObject::tr("Start a new collection"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Open my usual collection"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton*>(fresh) ? choice.named
                                                                       : choice.folder;
}

}  // namespace

int runStudio(int argc, char** argv) {
    const QString noDisplay = identity::missingDisplayText();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 2;
    }
    identity::applyNames();
    QApplication app(argc, argv);
    identity::applyNames();
    identity::chooseSettingsStore();
    eula::prepare();
    const bool splashAllowed = splash::allowed(false, true);
    if (splashAllowed) {
        splash::showStatus(QObject::tr("Starting Tandra Studio…"));
    }

    const QString dataFolder = identity::dataFolder();
    // Recorded before the collection opens or the GPU starts: a launch that cannot write it is
    // never restarted after a crash.
    auto guard = std::make_unique<recovery::RestartGuard>(QDir(dataFolder).filePath("state"));
    const bool restartWanted = recovery::restartEnabled();
    if (!guard->recordStart(QDateTime::currentMSecsSinceEpoch()) || !restartWanted) {
        guard->disarm();
        qInfo().noquote() << "recovery: the restart after a crash is off for this launch";
    }
    recovery::setProcessGuard(guard.get());

    ThemeManager::instance().applyToApplication();
    splash::registerFont();

    QSettings settings;
    const collectionfolder::Choice choice = collectionfolder::choose(
        app.arguments().mid(1), qEnvironmentVariable("TANDRA_COLLECTION_DIR"),
        settings.value("collection/current").toString(),
        collectionfolder::defaultFolder(dataFolder));
    const QString folder = confirmFolder(choice);
    QDir().mkpath(folder);
    splash::updateIfOpen(QObject::tr("Loading your scenes…"));

    auto client = std::make_unique<CoreClient>();
    QString error;
    if (!client->open(folder, &error)) {
        qCritical().noquote() << "collection could not be opened:" << error;
        recovery::setProcessGuard(nullptr);
        return 1;
    }
    if (!eula::runIfNeeded(nullptr)) {
        qInfo().noquote() << "eula: declined on first run; quitting";
        guard->disarm();
        recovery::setProcessGuard(nullptr);
        return 0;
    }
    if (splashAllowed) {
        splash::showStatus(QObject::tr("Getting your sources ready…"));
    }
    previewstartup::applyBeforeWindow(app.arguments().mid(1));
    auto window = std::make_unique<MainWindow>(*client, QFileInfo(folder).fileName(), dataFolder);
    window->show();
    splash::watchMainWindow(window.get());

    shutdown::QuitWatchdog watchdog;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        shutdown::beginQuit();
        watchdog.start(kQuitWatchMs, 0);
        shutdown::saveCollection(kQuitSaveMs);
    });
    const int code = app.exec();
    window.reset();
    client.reset();
    watchdog.finish();
    // The event loop ended and everything closed in order: a clean run.
    previewstartup::cleanEnd();
    recovery::setProcessGuard(nullptr);
    qInfo().noquote() << "Tandra Studio log, ended";
    return code;
}

}  // namespace tandra
