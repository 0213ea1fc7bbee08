#include "diagnostics/log_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "diagnostics/crash_setup.h"
#include "diagnostics/log_capture.h"
#include "diagnostics/session_log.h"

namespace tandra::logfolder {
namespace {

// The hang watchdog reads the paths from its own thread while the GUI thread may replace them.
std::mutex& pathsMutex() {
    static std::mutex mutex;
    return mutex;
}
SessionPaths& pathsSlot() {
    static SessionPaths slot;
    return slot;
}

}  // namespace

SessionPaths paths() {
    std::lock_guard lock(pathsMutex());
    return pathsSlot();
}

void setPaths(const QString& folder, const QString& current, const QString& previous) {
    std::lock_guard lock(pathsMutex());
    pathsSlot() = {folder, current, previous};
}

std::pair<QString, int> splitCopyNumber(const QFileInfo& file) {
    static const QRegularExpression copy(QStringLiteral(R"(^(.*) \((\d+)\)$)"));
    const QString base = file.completeBaseName();
    const QRegularExpressionMatch match = copy.match(base);
    if (!match.hasMatch()) {
        return {base, 1};
    }
    return {match.captured(1), match.captured(2).toInt()};
}

bool newerLog(const QFileInfo& a, const QFileInfo& b) {
    const auto [baseA, copyA] = splitCopyNumber(a);
    const auto [baseB, copyB] = splitCopyNumber(b);
    if (baseA != baseB) {
        return baseA.compare(baseB, Qt::CaseSensitive) > 0;
    }
    return copyA > copyB;
}

QFileInfoList listLogs(const QString& folder) {
    QFileInfoList logs = QDir(folder).entryInfoList(
        {QStringLiteral("*.txt")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(logs.begin(), logs.end(), newerLog);
    return logs;
}

QString newLogPath(const QString& folder, const QDateTime& time) {
    const QDir dir(folder);
    const QString stamp = time.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString path = dir.filePath(stamp + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = dir.filePath(QStringLiteral("%1 (%2).txt").arg(stamp).arg(n));
    }
    return path;
}

void cleanUp(const QString& folder) {
    const QFileInfoList logs = listLogs(folder);
    for (qsizetype i = kKeptLogs; i < logs.size(); ++i) {
        QFile::remove(logs[i].absoluteFilePath());
    }
    static const QRegularExpression hangSuffix(QStringLiteral(R"(\.hang-(\d+|ended)$)"));
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.crash"), QStringLiteral("*.dmp")},
                          QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    int dumps = 0;
    for (const QFileInfo& file : files) {
        QString base = file.completeBaseName();
        base.remove(hangSuffix);
        const bool hasLog = QFileInfo::exists(dir.filePath(base + QStringLiteral(".txt")));
        const bool surplus = file.suffix() == QStringLiteral("dmp") && ++dumps > kKeptDumps;
        if (!hasLog || surplus) {
            QFile::remove(file.absoluteFilePath());
        }
    }
}

bool moveToFreshFile(const QStringList& headLines, QString* error) {
    const SessionPaths session = paths();
    auto fail = [error](const QString& text) {
        if (error != nullptr) {
            *error = text;
        }
        return false;
    };
    if (!logcapture::isRunning() || session.folder.isEmpty() || session.current.isEmpty()) {
        return fail(QCoreApplication::translate("QObject",
                                                "Studio isn't keeping a log file this session."));
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = newLogPath(session.folder, now);
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr) {
        return fail(QCoreApplication::translate("QObject", "Couldn't make a new log file in %1.")
                        .arg(QDir::toNativeSeparators(session.folder)));
    }
    // Holds the end line's words: the next start counts this file as ended in order.
    const QByteArray closing = QStringLiteral("%1 %2: continued in %3 (Help › Start a Fresh Log)")
                                   .arg(QString::fromLatin1(sessionlog::kEndWords),
                                        now.toString(Qt::ISODateWithMs), QFileInfo(path).fileName())
                                   .toUtf8();
    QList<QByteArray> opening;
    for (const QString& line : headLines) {
        opening << line.toUtf8();
    }
    crash::moveToLog(path);
    if (!logcapture::rotate(file, closing, opening)) {
        crash::moveToLog(session.current);
        QFile::remove(path);
        return fail(QCoreApplication::translate("QObject", "The log couldn't move to a new file."));
    }
    setPaths(session.folder, path, session.current);
    cleanUp(session.folder);
    return true;
}

QString formatDuration(qint64 milliseconds) {
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 rest = seconds % 60;
    if (hours > 0) {
        return QStringLiteral("%1 h %2 min %3 s")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    }
    if (minutes < 1) {
        return QStringLiteral("%1 s").arg(rest);
    }
    return QStringLiteral("%1 min %2 s").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

}  // namespace tandra::logfolder
