#include "diagnostics/crash_setup.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "diagnostics/log_redact.h"
#include "tandra_crash.h"

namespace tandra::crash {
namespace {

bool installed = false;
qint64 crashTime = 0;
bool logUnended = false;
qint64 logStopTime = 0;

QString besideLog(const QString& logPath, const QString& suffix) {
    const QFileInfo log(logPath);
    return log.dir().filePath(log.completeBaseName() + suffix);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The crash library's entries; all null while it isn't loaded.
struct Library {
    decltype(&tandra_crash_install) install = nullptr;
    decltype(&tandra_crash_set_log) setLog = nullptr;
    decltype(&tandra_crash_set_recovery) setRecovery = nullptr;
    decltype(&tandra_crash_report_here) reportHere = nullptr;
    decltype(&tandra_crash_dump_hang) dumpHang = nullptr;
    decltype(&tandra_crash_guard_thread) guardThread = nullptr;
    decltype(&tandra_crash_clean_end) cleanEnd = nullptr;
};
Library library;
std::terminate_handler previousTerminate = nullptr;

template <typename F>
bool resolve(void* handle, F& entry, const char* name) {
    entry = reinterpret_cast<F>(::dlsym(handle, name));
    return entry != nullptr;
}

// The studio program only: test programs and other hosts of this code keep their own handlers.
void loadLibrary() {
    const QString program = QCoreApplication::applicationFilePath();
    if (kSanitized || QFileInfo(program).fileName() != QStringLiteral("tandra-studio")) {
        return;
    }
    const QString folder = QFileInfo(program).absolutePath();
    for (const QString& path : {folder + QStringLiteral("/libtandra-crash.so"),
                                folder + QStringLiteral("/../lib/libtandra-crash.so")}) {
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            continue;
        }
        Library loaded;
        if (resolve(handle, loaded.install, "tandra_crash_install") &&
            resolve(handle, loaded.setLog, "tandra_crash_set_log") &&
            resolve(handle, loaded.setRecovery, "tandra_crash_set_recovery") &&
            resolve(handle, loaded.reportHere, "tandra_crash_report_here") &&
            resolve(handle, loaded.dumpHang, "tandra_crash_dump_hang") &&
            resolve(handle, loaded.guardThread, "tandra_crash_guard_thread") &&
            resolve(handle, loaded.cleanEnd, "tandra_crash_clean_end")) {
            library = loaded;
            return;
        }
        ::dlclose(handle);
    }
}

// The flags the library keeps: bit 0 with TANDRA_CRASH_NO_WER set, bit 1 with TANDRA_CRASH_WER
// at 1. Nothing on Linux acts on them.
quint32 installFlags() {
    quint32 flags = 0;
    if (qEnvironmentVariableIsSet("TANDRA_CRASH_NO_WER")) {
        flags |= 1;
    }
    if (qEnvironmentVariableIntValue("TANDRA_CRASH_WER") == 1) {
        flags |= 2;
    }
    return flags;
}

// An uncaught exception and a pure virtual call both end in std::terminate: the report names
// that, and the runtime's abort then ends the process.
[[noreturn]] void onTerminate() {
    library.reportHere("std::terminate called (an uncaught C++ exception or a pure virtual "
                       "function call)",
                       SIGABRT);
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
}

int libraryInstall(const QString& report, const QString& dump) {
    loadLibrary();
    if (library.install == nullptr) {
        return 0;
    }
    const QByteArray name = QFileInfo(dump).fileName().toUtf8();
    const int installed =
        library.install(QFile::encodeName(QFileInfo(report).absoluteFilePath()).constData(),
                        QFile::encodeName(QFileInfo(dump).absoluteFilePath()).constData(),
                        name.constData(), installFlags());
    if (installed != 0) {
        previousTerminate = std::set_terminate(onTerminate);
    }
    return installed;
}
int librarySetLog(const QString& report, const QString& dump) {
    if (library.setLog == nullptr) {
        return 0;
    }
    const QByteArray name = QFileInfo(dump).fileName().toUtf8();
    return library.setLog(QFile::encodeName(QFileInfo(report).absoluteFilePath()).constData(),
                          QFile::encodeName(QFileInfo(dump).absoluteFilePath()).constData(),
                          name.constData());
}
int librarySetRecovery(bool arm, const QString& commandLine) {
    if (library.setRecovery == nullptr) {
        return 0;
    }
    return library.setRecovery(arm ? 1 : 0, commandLine.toUtf8().constData());
}

}  // namespace

QString reportPathFor(const QString& logPath) {
    return besideLog(logPath, QStringLiteral(".crash"));
}

QString dumpPathFor(const QString& logPath) {
    return besideLog(logPath, QStringLiteral(".dmp"));
}

void installForLog(const QString& logPath) {
    if (logPath.isEmpty()) {
        return;
    }
    if (installed) {
        moveToLog(logPath);  // installed for an earlier log: only this log's stale report goes
        return;
    }
    installed = true;
    QFile::remove(reportPathFor(logPath));  // a stale report of an earlier log of that name
    // Without a library that accepted, the runtime's own handlers stay.
    libraryInstall(reportPathFor(logPath), dumpPathFor(logPath));
}

void moveToLog(const QString& logPath) {
    if (!installed || logPath.isEmpty()) {
        return;
    }
    QFile::remove(reportPathFor(logPath));
    librarySetLog(reportPathFor(logPath), dumpPathFor(logPath));
}

void guardThread() {
    if (library.guardThread != nullptr) {
        library.guardThread();
    }
}

void noteCleanEnd() {
    if (library.cleanEnd != nullptr) {
        library.cleanEnd();
    }
}

int dumpHang(const QString& path, quint32 threadId, bool mayHold, quint64& kib, quint32& error) {
    kib = 0;
    error = 0;
    if (library.dumpHang == nullptr) {
        return 0;
    }
    std::uint64_t size = 0;
    std::uint32_t code = 0;
    const int result =
        library.dumpHang(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(),
                         threadId, mayHold ? 1 : 0, &size, &code);
    kib = size;
    error = code;
    return result;
}

QString quoteArgument(const QString& argument) {
    if (!argument.isEmpty() &&
        !argument.contains(QRegularExpression(QStringLiteral("[ \t\n\v\"]")))) {
        return argument;
    }
    QString quoted(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted += QString(2 * backslashes + 1, QLatin1Char('\\'));
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
        }
        quoted += c;
        backslashes = 0;
    }
    quoted += QString(2 * backslashes, QLatin1Char('\\'));
    return quoted + QLatin1Char('"');
}

bool armRestart(bool arm, const QStringList& arguments) {
    if (!installed) {
        return false;
    }
    QString program = QCoreApplication::applicationFilePath();
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    if (!appImage.isEmpty() && QFileInfo(appImage).isFile()) {
        program = appImage;
    }
    QString commandLine = quoteArgument(QDir::toNativeSeparators(program));
    for (const QString& argument : arguments) {
        commandLine += QLatin1Char(' ') + quoteArgument(argument);
    }
    return librarySetRecovery(arm, commandLine) == 1;
}

QStringList notePreviousSession(const QString& previousLogPath) {
    crashTime = 0;
    logUnended = false;
    logStopTime = 0;
    QStringList notes;
    if (previousLogPath.isEmpty() || !QFileInfo::exists(previousLogPath)) {
        return notes;
    }
    QFile log(previousLogPath);
    const QByteArray content = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    log.close();

    const QString reportPath = reportPathFor(previousLogPath);
    QFile report(reportPath);
    if (report.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = report.readAll().split('\n');
        const QDateTime modified = QFileInfo(reportPath).lastModified();
        report.close();
        qint64 reportTime = 0;
        bool timeRead = false;
        QList<QByteArray> reportLines;
        for (const QByteArray& line : lines) {
            if (line.startsWith("at ")) {
                bool ok = false;
                const qint64 value = line.mid(3).trimmed().toLongLong(&ok);
                if (ok) {
                    reportTime = value;
                    timeRead = true;
                }
            } else if (!line.trimmed().isEmpty()) {
                reportLines.append(line);
            }
        }
        if (!reportLines.isEmpty()) {
            crashTime = timeRead ? reportTime : modified.toMSecsSinceEpoch();
            const QByteArray timeText = QDateTime::fromMSecsSinceEpoch(crashTime)
                                            .toString(QStringLiteral("HH:mm:ss.zzz"))
                                            .toUtf8();
            // The report's lines the dying process could no longer write into its log, with
            // their secrets taken out as the log's own lines are (a report holds what an
            // exception said, which may name a key or a link).
            QByteArray block;
            for (QByteArray& line : reportLines) {
                line = logredact::redact(QString::fromUtf8(line)).toUtf8();
                if (!content.contains(line)) {
                    block += timeText + ": " + line + '\n';
                }
            }
            if (!block.isEmpty() && log.open(QIODevice::Append)) {
                if (!content.isEmpty() && !content.endsWith('\n')) {
                    log.write("\n");
                }
                log.write(block);
                log.close();
            }
            notes << QStringLiteral("Previous session crashed: %1")
                         .arg(QString::fromUtf8(reportLines.first())
                                  .remove(QStringLiteral("crashed: ")));
            for (const QByteArray& line : reportLines) {
                if (line.startsWith("crash dump: ")) {
                    notes << QStringLiteral("Previous session's %1, in the logs folder")
                                 .arg(QString::fromUtf8(line));
                }
            }
            QFile::remove(reportPath);
            return notes;
        }
        QFile::remove(reportPath);
    }
    if (!content.isEmpty() && !content.contains("Tandra Studio log, ended")) {
        notes << QStringLiteral(
            "Previous session's log stops without its end line: Studio was ended by force, the "
            "computer stopped, or it crashed before it could say why");
        logUnended = true;
        logStopTime = QFileInfo(previousLogPath).lastModified().toMSecsSinceEpoch();
    }
    return notes;
}

qint64 previousCrashTime() {
    return crashTime;
}

bool previousLogUnended() {
    return logUnended;
}

qint64 previousLogStopTime() {
    return logStopTime;
}

QString stackText(int skip) {
    constexpr int kMaxFrames = 62;
    void* frames[kMaxFrames + 1];
    const int first = 1 + std::max(skip, 0);  // this routine's own frame, then the skipped ones
    const int count = ::backtrace(frames, kMaxFrames + first);
    QStringList lines;
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<quintptr>(frames[i]);
        Dl_info info{};
        QString text;
        if (::dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr) {
            text = QStringLiteral("%1+0x%2")
                       .arg(QFileInfo(QFile::decodeName(info.dli_fname)).fileName())
                       .arg(address - reinterpret_cast<quintptr>(info.dli_fbase), 0, 16);
        } else {
            text = QStringLiteral("0x%1").arg(address, 0, 16);
        }
        lines << QStringLiteral("  #%1 %2").arg(i - first).arg(text);
    }
    return lines.join(QLatin1Char('\n'));
}

bool waitForProcessExit(qint64 pid, int milliseconds) {
    if (pid <= 0) {
        return true;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    // A pidfd turns readable when the process ends, even while it waits as a zombie for a parent
    // to collect it (which `kill(pid, 0)` still finds), and never names a later process that
    // took the number.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd >= 0) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watched{pidfd, POLLIN, 0};
            const int ready = ::poll(&watched, 1, static_cast<int>(std::max<qint64>(left.count(), 0)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            ::close(pidfd);
            return ready > 0;
        }
    }
    if (errno == ESRCH) {
        return true;
    }
    for (;;) {
        if (::kill(static_cast<pid_t>(pid), 0) != 0) {
            return true;  // ended, or not ours to wait for
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace tandra::crash
