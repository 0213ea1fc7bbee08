#include "diagnostics/stuck_instance.h"

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "diagnostics/log_folder.h"
#include "diagnostics/session_log.h"
#include "diagnostics/test_hooks.h"

namespace tandra::single {
namespace {

constexpr int kEndWaitMs = 10000;

// Gone, or ended and only waiting to be reaped by its parent.
bool processGone(qint64 pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

QString pidList(const QList<qint64>& pids) {
    QStringList texts;
    for (qint64 pid : pids) {
        texts << QString::number(pid);
    }
    return texts.join(QStringLiteral(", "));
}

}  // namespace

void appendDetail(QString& text, const QString& entry) {
    text = text.isEmpty() ? entry : text + QStringLiteral("; ") + entry;
}

QString processImagePath(qint64 pid) {
    if (pid < 1) {
        return {};
    }
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

QList<ProcessEntry> processList() {
    QList<ProcessEntry> entries;
    const QStringList names =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid != 0) {
            entries.append({pid, processImagePath(pid)});
        }
    }
    return entries;
}

QString normalizedPath(bool windowsRules, const QString& path) {
    QString text = path;
    if (windowsRules) {
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (text.startsWith(QStringLiteral("//?/"))) {
            text.remove(0, 4);
        }
    }
    return QDir::cleanPath(text);
}

bool samePath(const QString& a, const QString& b, bool windowsRules) {
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    return normalizedPath(windowsRules, a)
               .compare(normalizedPath(windowsRules, b),
                        windowsRules ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

QList<qint64> instancesOf(const QList<ProcessEntry>& entries, const QString& programPath,
                          qint64 leaveOut, bool windowsRules) {
    QList<qint64> pids;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != leaveOut && entry.pid > 0 &&
            samePath(entry.programPath, programPath, windowsRules) && !pids.contains(entry.pid)) {
            pids.append(entry.pid);
        }
    }
    return pids;
}

QList<qint64> otherInstances() {
    const qint64 self = QCoreApplication::applicationPid();
    return instancesOf(processList(), processImagePath(self), self, false);
}

bool isSameProgram(qint64 pid) {
    const QString path = processImagePath(pid);
    if (path.isEmpty()) {
        return false;
    }
    const QString ours = QFileInfo(processImagePath(QCoreApplication::applicationPid())).fileName();
    return QFileInfo(path).fileName().compare(ours, Qt::CaseInsensitive) == 0;
}

bool isResponding(qint64 /*pid*/, int /*milliseconds*/) {
    return true;
}

QString hangEndedDumpPath() {
    QString log = sessionlog::currentPath();
    if (log.isEmpty()) {
        const QString data = sessionlog::dataFolder();
        if (data.isEmpty()) {
            return {};
        }
        const QFileInfoList logs = logfolder::listLogs(QDir(data).filePath(QStringLiteral("logs")));
        if (logs.isEmpty()) {
            return {};
        }
        log = logs.first().absoluteFilePath();
    }
    const QFileInfo info(log);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".hang-ended.dmp"));
}

bool endProcess(qint64 pid, int waitMs, const QString& /*dumpPath*/, QString& notes) {
    if (pid <= 0 || pid == QCoreApplication::applicationPid()) {
        return false;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0) {
        if (errno == ESRCH) {
            return true;
        }
        appendDetail(notes, QStringLiteral("couldn't open it (error %1)").arg(errno));
        return false;
    }
    // No dump writer for another process on this system: the dump path stays unused.
    if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) {
        const int error = errno;
        if (!processGone(pid)) {
            appendDetail(notes, QStringLiteral("couldn't end it (error %1)").arg(error));
            return false;
        }
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    while (!processGone(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool endStuckProcesses(const QList<qint64>& pids, QString* report) {
    QString dumpPath = hangEndedDumpPath();
    bool all = true;
    for (qint64 pid : pids) {
        QString notes;
        const bool ended = endProcess(pid, kEndWaitMs, dumpPath, notes);
        dumpPath.clear();  // only the first process gets a dump
        all = all && ended;
        if (report != nullptr) {
            *report += QStringLiteral("%1pid %2 %3%4")
                           .arg(report->isEmpty() ? QString() : QStringLiteral("; "))
                           .arg(pid)
                           .arg(ended ? QStringLiteral("ended") : QStringLiteral("still there"))
                           .arg(notes.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(notes));
        }
    }
    return all;
}

bool askToEndStuck(QWidget* parent, StuckCase which, const QList<qint64>& pids, bool responding,
                   QString* report) {
    const bool launch = which == StuckCase::Launch;
    if (testHooksOn() &&
        qEnvironmentVariableIsSet("TANDRA_TEST_STUCK_ANSWER")) {
        const QString answer = qEnvironmentVariable("TANDRA_TEST_STUCK_ANSWER");
        std::fprintf(stderr, "stuck-studio: asked (%s, pids %s, %s), answered %s\n",
                     launch ? "launch" : "update", pidList(pids).toUtf8().constData(),
                     responding ? "responding" : "not responding", answer.toUtf8().constData());
        std::fflush(stderr);
        if (answer != QStringLiteral("end") || pids.isEmpty()) {
            return false;
        }
        const bool ended = endStuckProcesses(pids, report);
        const QString said = report != nullptr
                                 ? *report
                                 : (ended ? QStringLiteral("ended") : QStringLiteral("not ended"));
        std::fprintf(stderr, "stuck-studio: %s\n", said.toUtf8().constData());
        std::fflush(stderr);
        return ended;
    }
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Tandra Studio"));
    if (launch) {
        box.setText(QObject::tr("Tandra Studio is already open, but it isn't responding."));
    } else if (responding) {
        box.setText(QObject::tr("Another Tandra Studio is still open."));
    } else {
        box.setText(QObject::tr("Another Tandra Studio is still open and isn't responding."));
    }
    QPushButton* endButton = nullptr;
    if (!pids.isEmpty()) {
        box.setInformativeText(
            launch ? QObject::tr("You can end it and start fresh. If it's still streaming or "
                                 "recording, ending it stops that.")
                   : QObject::tr("It has to close before the update can install. If it's still "
                                 "streaming or recording, ending it stops that."));
        endButton = box.addButton(
            launch ? QObject::tr("End it and start fresh") : QObject::tr("End it and update"),
            QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    } else {
        box.setInformativeText(
            launch ? QObject::tr("Close it in Task Manager (tandra-studio.exe), then open Tandra "
                                 "Studio again.")
                   : QObject::tr("It has to close before the update can install. Close it in "
                                 "Task Manager (tandra-studio.exe), then try again."));
        box.addButton(QMessageBox::Ok);
    }
    box.exec();
    if (endButton == nullptr || box.clickedButton() != endButton) {
        if (report != nullptr) {
            *report = QStringLiteral("not ended (canceled)");
        }
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ended = endStuckProcesses(pids, report);
    QApplication::restoreOverrideCursor();
    if (!ended) {
        QMessageBox::warning(parent, QStringLiteral("Tandra Studio"),
                             QObject::tr("Tandra Studio couldn't end it. Close it in Task Manager "
                                         "(tandra-studio.exe), then try again."));
    }
    return ended;
}

bool handleStuckLaunch(qint64 serverPid, QString& message) {
    QList<qint64> pids;
    if (serverPid == 0) {
        pids = otherInstances();
    } else if (isSameProgram(serverPid)) {
        pids = {serverPid};
    }
    message = QStringLiteral(
                  "single instance: a Studio on this profile (pid %1) took the hand-off and "
                  "didn't answer")
                  .arg(serverPid);
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    QString report;
    const bool ended = askToEndStuck(nullptr, StuckCase::Launch, pids, false, &report);
    if (ended) {
        message += QStringLiteral("; it was ended, and this launch starts fresh (%1)").arg(report);
    } else {
        message += QStringLiteral("; not ended (%1), so this launch stops")
                       .arg(report.isEmpty() ? QStringLiteral("canceled") : report);
    }
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return ended;
}

}  // namespace tandra::single
