#include "diagnostics/session_log.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "diagnostics/crash_setup.h"
#include "diagnostics/log_capture.h"
#include "diagnostics/log_folder.h"
#include "diagnostics/source_files.h"
#include "diagnostics/system_figures.h"

namespace tandra::sessionlog {
namespace {

QDateTime& sessionStartSlot() {
    static QDateTime start;
    return start;
}

QStringList& startupLinesSlot() {
    static QStringList lines;
    return lines;
}

QByteArray isoNow(const QDateTime& time) {
    return time.toString(Qt::ISODateWithMs).toUtf8();
}

void endAtExit() {
    end();
}

QString shortest(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString currentPath() {
    return logfolder::paths().current;
}

QString previousPath() {
    return logfolder::paths().previous;
}

QString folder() {
    return logfolder::paths().folder;
}

QDateTime sessionStart() {
    return sessionStartSlot();
}

bool start() {
    if (logcapture::isRunning()) {
        return true;
    }
    if (qEnvironmentVariable("TANDRA_LOG_FILE") == QStringLiteral("0")) {
        return false;
    }
    const QString data = dataFolder();
    if (data.isEmpty()) {
        return false;
    }
    const QString logs = QDir(data).absoluteFilePath(QStringLiteral("logs"));
    if (!QDir().mkpath(logs)) {
        return false;
    }
    const QFileInfoList earlier = logfolder::listLogs(logs);
    const QString previous = earlier.isEmpty() ? QString() : earlier.first().absoluteFilePath();
    sessionStartSlot() = QDateTime::currentDateTime();
    const QString path = logfolder::newLogPath(logs, sessionStartSlot());
    const QStringList notes = crash::notePreviousSession(previous);
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr) {
        return false;
    }
    logfolder::setPaths(logs, path, previous);
    logfolder::cleanUp(logs);
    if (!logcapture::start(file)) {
        std::fclose(file);
        logfolder::setPaths({}, {}, {});
        return false;
    }
    qInstallMessageHandler(messageHandler);
    static std::once_flag exitHook;
    std::call_once(exitHook, [] { std::atexit(endAtExit); });
    std::fprintf(stderr, "Tandra Studio log, started %s\n", isoNow(sessionStartSlot()).constData());
    if (!previous.isEmpty()) {
        std::fprintf(stderr, "Previous session's log: %s\n",
                     QFileInfo(previous).fileName().toUtf8().constData());
    }
    for (const QString& note : notes) {
        std::fprintf(stderr, "%s\n", note.toUtf8().constData());
    }
    crash::installForLog(path);
    return true;
}

void end() {
    if (!logcapture::isRunning()) {
        return;
    }
    qInstallMessageHandler(nullptr);
    std::fprintf(stderr, "%s %s\n", kEndWords, isoNow(QDateTime::currentDateTime()).constData());
    logcapture::stop();
}

QByteArray levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtWarningMsg:
            return "warn";
        case QtCriticalMsg:
            return "error";
        case QtFatalMsg:
            return "fatal";
        default:
            return "info";
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QByteArray level = levelName(type);
    const QByteArray message = text.toUtf8();
    if (context.category != nullptr && qstrcmp(context.category, "default") != 0) {
        std::fprintf(stderr, "[%s] %s: %s\n", level.constData(), context.category,
                     message.constData());
    } else {
        std::fprintf(stderr, "[%s] %s\n", level.constData(), message.constData());
    }
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::abort();
    }
}

QStringList systemHeader() {
    const QString rule(33, QLatin1Char('-'));
    QStringList lines;
    lines << rule;
    lines << QStringLiteral("Tandra Studio %1").arg(QCoreApplication::applicationVersion());
    lines << QStringLiteral("OS: %1 | kernel %2 %3 | %4")
                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                      QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
    lines << QStringLiteral("CPU: %1 | %2 logical cores")
                 .arg(processorName())
                 .arg(std::thread::hardware_concurrency());
    lines << QStringLiteral("Memory: %1").arg(formatBytes(totalMemoryBytes()));
    lines << QStringLiteral("Qt: %1 | platform %2 | locale %3")
                 .arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName(),
                      QLocale().name());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        int number = 0;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QSize size = screen->size();
            lines << QStringLiteral("Screen %1: %2 %3x%4 @ %5 Hz, scale %6%7")
                         .arg(++number)
                         .arg(screen->name())
                         .arg(size.width())
                         .arg(size.height())
                         .arg(screen->refreshRate(), 0, 'f', 0)
                         .arg(shortest(screen->devicePixelRatio()))
                         .arg(screen == primary ? QStringLiteral(" (primary)") : QString());
        }
    }
    lines << rule;
    return lines;
}

void logSystemHeader() {
    for (const QString& line : systemHeader()) {
        qInfo().noquote() << line;
    }
}

QStringList collectionSummary(const QString& folder, const QJsonObject& collection) {
    const QJsonArray scenes = collection.value("scenes").toArray();
    const QJsonArray sources = collection.value("sources").toArray();
    std::map<QString, int> types;
    QStringList fileLines;
    qsizetype totalFiles = 0;
    for (const QJsonValue& value : sources) {
        const QJsonObject source = value.toObject();
        const QString typeId = source.value("type_id").toString();
        ++types[typeId];
        const QStringList entries = sourceFilePaths(source);
        if (entries.isEmpty()) {
            continue;
        }
        const bool slideshow = typeId == QStringLiteral("tandra.slideshow");
        int folders = 0;
        int missing = 0;
        for (const QString& entry : entries) {
            const QFileInfo info(entry);
            folders += info.isDir() ? 1 : 0;
            missing += info.exists() ? 0 : 1;
        }
        // A missing entry stays in the expanded list as it is; it is counted as missing, not as
        // a file.
        const qsizetype files =
            expandedSourceFiles(source, slideshow ? pictureExtensions() : mediaExtensions())
                .size() -
            missing;
        const bool shuffled = source.value("props")
                                  .toObject()
                                  .value("values")
                                  .toObject()
                                  .value("shuffle")
                                  .toObject()
                                  .value("v")
                                  .toBool();
        fileLines << QStringLiteral("  %1 \"%2\": %3 %4 from %5 entr%6 (%7 folder%8%9)%10")
                         .arg(slideshow ? QStringLiteral("Slideshow") : QStringLiteral("Playlist"))
                         .arg(source.value("name").toString())
                         .arg(files)
                         .arg(slideshow ? QStringLiteral("pictures") : QStringLiteral("files"))
                         .arg(entries.size())
                         .arg(entries.size() == 1 ? QStringLiteral("y") : QStringLiteral("ies"))
                         .arg(folders)
                         .arg(folders == 1 ? QString() : QStringLiteral("s"))
                         .arg(missing > 0 ? QStringLiteral(", %1 missing").arg(missing) : QString())
                         .arg(shuffled ? QStringLiteral(", shuffled") : QString());
        totalFiles += files;
    }
    QStringList typeList;
    for (const auto& [typeId, count] : types) {
        QString shortId = typeId;
        typeList << QStringLiteral("%1 %2").arg(count).arg(
            shortId.remove(QStringLiteral("tandra.")));
    }
    const QString name =
        folder.isEmpty() ? QStringLiteral("default") : QFileInfo(folder).fileName();
    QStringList lines;
    lines << QStringLiteral("Collection \"%1\" (%2): %3 scene%4, %5 source%6%7")
                 .arg(name, folder)
                 .arg(scenes.size())
                 .arg(scenes.size() == 1 ? QString() : QStringLiteral("s"))
                 .arg(sources.size())
                 .arg(sources.size() == 1 ? QString() : QStringLiteral("s"))
                 .arg(sources.isEmpty() ? QString()
                                        : QStringLiteral(" (%1)").arg(typeList.join(", ")));
    if (!fileLines.isEmpty()) {
        lines << QStringLiteral("File lists (%1 files in all):").arg(totalFiles);
        lines << fileLines;
    }
    return lines;
}

void logCollection(const QString& folder, const QJsonObject& collection) {
    for (const QString& line : collectionSummary(folder, collection)) {
        qInfo().noquote() << line;
    }
}

std::function<QString()>& graphicsText() {
    static std::function<QString()> describer;
    return describer;
}

bool startFresh(const OpenCollection* open, QString* error) {
    if (!logcapture::isRunning()) {
        if (error != nullptr) {
            *error = QCoreApplication::translate("QObject",
                                                 "Studio isn't keeping a log file this session.");
        }
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime since = sessionStartSlot();
    const qint64 running = since.isValid() ? since.msecsTo(now) : 0;
    QStringList head;
    head << QStringLiteral("Tandra Studio log, started %1").arg(now.toString(Qt::ISODateWithMs));
    head << QStringLiteral(
                "Started fresh mid-session (Help › Start a Fresh Log): Studio has been running "
                "for %1, since %2")
                .arg(logfolder::formatDuration(running), since.toString(Qt::ISODateWithMs));
    const QString current = currentPath();
    if (!current.isEmpty()) {
        head << QStringLiteral("Previous log (this session's, until now): %1")
                    .arg(QFileInfo(current).fileName());
    }
    const QString info = QStringLiteral("[info] ");
    for (const QString& line : systemHeader()) {
        head << info + line;
    }
    for (const QString& line : startupLinesSlot()) {
        head << info + line;
    }
    const QString graphics = graphicsText() ? graphicsText()() : QString();
    head << info + QStringLiteral("Graphics: %1")
                       .arg(graphics.isEmpty() ? QStringLiteral("not started yet") : graphics);
    if (open != nullptr) {
        for (const QString& line : collectionSummary(open->folder, open->collection)) {
            head << info + line;
        }
    }
    return logfolder::moveToFreshFile(head, error);
}

bool waitForFreshLog(int milliseconds) {
    return logcapture::waitForRotation(milliseconds);
}

void rememberStartupLine(const QString& text) {
    if (!text.isEmpty()) {
        startupLinesSlot().append(text);
    }
}

QStringList startupLines() {
    return startupLinesSlot();
}

QString describeScreen(const QScreen* screen) {
    const QSize size = screen->size();
    return QStringLiteral("%1x%2 @ %3 Hz, scale %4")
        .arg(size.width())
        .arg(size.height())
        .arg(screen->refreshRate(), 0, 'f', 0)
        .arg(shortest(screen->devicePixelRatio()));
}

void watchScreen(QScreen* screen) {
    struct Watch {
        QString logged;
        bool pending = false;
    };
    auto watch = std::make_shared<Watch>(Watch{describeScreen(screen), false});
    // A burst of changes within the settle time gives one line; a change undone within it none.
    auto changed = [screen, watch] {
        if (watch->pending) {
            return;
        }
        watch->pending = true;
        QTimer::singleShot(250, screen, [screen, watch] {
            watch->pending = false;
            const QString now = describeScreen(screen);
            if (now == watch->logged) {
                return;
            }
            qInfo().noquote() << QStringLiteral("Screen \"%1\" is %2 now (was %3)")
                                     .arg(screen->name(), now, watch->logged);
            watch->logged = now;
        });
    };
    QObject::connect(screen, &QScreen::geometryChanged, screen, changed);
    QObject::connect(screen, &QScreen::refreshRateChanged, screen, changed);
    QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, screen, changed);
}

QGuiApplication* watchScreens() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return nullptr;
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* screen) {
        qInfo().noquote() << QStringLiteral("Screen \"%1\" connected: %2")
                                 .arg(screen->name(), describeScreen(screen));
        watchScreen(screen);
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app, [](QScreen* screen) {
        qInfo().noquote() << QStringLiteral("Screen \"%1\" disconnected").arg(screen->name());
    });
    return app;
}

}  // namespace tandra::sessionlog
