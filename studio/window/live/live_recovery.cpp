#include "window/live/live_recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <optional>

namespace tandra::liverecovery {
namespace {

const QString kFormat = QStringLiteral("tandra-live-recovery");
constexpr int kVersion = 1;

std::optional<bool>& crashRestartOverride() {
    static std::optional<bool> restarted;
    return restarted;
}

QString text(const char* source) {
    return QCoreApplication::translate("tandra::LiveControl", source);
}

}  // namespace

QString filePath(const QString& dataFolder) {
    if (dataFolder.isEmpty()) {
        return {};
    }
    return QDir(dataFolder).filePath(QStringLiteral("state/live-recovery.json"));
}

namespace {

// The main program scene (as records have always had it) beside the rest of what was on air.
QJsonObject onAirRecord(const State& state) {
    QJsonObject record = state.onAir;
    record.insert(QStringLiteral("program"), state.programScene);
    return record;
}

}  // namespace

QJsonObject toJson(const State& state) {
    QJsonArray recoveries;
    for (qint64 at : state.recoveries) {
        recoveries.append(static_cast<double>(at));
    }
    return {{"format", kFormat},
            {"version", kVersion},
            {"live", state.live},
            {"since", static_cast<double>(state.since)},
            {"collection", state.collection},
            {"destinations", state.destinations},
            {"on_air", onAirRecord(state)},
            {"recoveries", recoveries}};
}

std::expected<State, QString> load(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.exists()) {
        return State{};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(QStringLiteral("couldn't open %1").arg(path));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::unexpected(QStringLiteral("%1 isn't JSON: %2").arg(path, error.errorString()));
    }
    if (object.value(QStringLiteral("format")).toString() != kFormat ||
        object.value(QStringLiteral("version")).toInt() != kVersion) {
        return std::unexpected(QStringLiteral("%1 isn't a live-recovery record of version %2")
                                   .arg(path)
                                   .arg(kVersion));
    }
    State state;
    state.live = object.value(QStringLiteral("live")).toBool();
    state.since = static_cast<qint64>(object.value(QStringLiteral("since")).toDouble());
    state.collection = object.value(QStringLiteral("collection")).toString();
    for (const QJsonValue& one : object.value(QStringLiteral("destinations")).toArray()) {
        if (one.isObject()) {
            state.destinations.append(stripDestination(one.toObject()));
        }
    }
    QJsonObject onAir = object.value(QStringLiteral("on_air")).toObject();
    state.programScene = onAir.take(QStringLiteral("program")).toString();
    state.onAir = onAir;
    for (const QJsonValue& one : object.value(QStringLiteral("recoveries")).toArray()) {
        state.recoveries.append(static_cast<qint64>(one.toDouble()));
    }
    return state;
}

bool save(const QString& path, const State& state) {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(toJson(state)).toJson(QJsonDocument::Indented));
    return file.commit();
}

QJsonObject stripDestination(QJsonObject record) {
    for (const char* member : {"key", "token", "title", "category"}) {
        record.remove(QLatin1String(member));
    }
    return record;
}

QJsonArray keepStreamInfo(const QJsonArray& destinations) {
    QJsonArray kept;
    for (const QJsonValue& one : destinations) {
        QJsonObject record = one.toObject();
        record.insert(QStringLiteral("stream_info"), QStringLiteral("keep"));
        kept.append(record);
    }
    return kept;
}

QList<qint64> recentRestarts(const QList<qint64>& times, qint64 nowMs) {
    QList<qint64> recent;
    for (qint64 at : times) {
        if (at <= nowMs && nowMs - at < kRestartWindowMs) {
            recent.append(at);
        }
    }
    return recent;
}

bool shouldRestart(bool restartAllowed, const State& state, qint64 nowMs) {
    return restartAllowed && state.live && !state.destinations.isEmpty() &&
           recentRestarts(state.recoveries, nowMs).size() < kMaxRestarts;
}

bool isCrashRestart() {
    if (crashRestartOverride()) {
        return *crashRestartOverride();
    }
    return QCoreApplication::arguments().contains(QStringLiteral("--recovered-from-crash"));
}

void setCrashRestart(bool restarted) {
    crashRestartOverride() = restarted;
}

QString offerText(const QString& stopTime) {
    return text("You were live when Studio stopped at %1. Go live again?").arg(stopTime);
}

QString timeText(qint64 msSinceEpoch) {
    if (msSinceEpoch <= 0) {
        return text("(unknown time)");
    }
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toString(QStringLiteral("HH:mm"));
}

QString noticeTitle(Outcome outcome) {
    switch (outcome) {
        case Outcome::nothing:
            return {};
        case Outcome::liveAgain:
            return QCoreApplication::translate("tandra::LiveControl", "Studio restarted after a crash");
        default:
            return QCoreApplication::translate("tandra::LiveControl", "Studio crashed while you were live");
    }
}

QString noticeText(Outcome outcome, const QString& crashTime, int restarts, bool late, bool service) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("tandra::LiveControl", text); };
    QString text;
    switch (outcome) {
        case Outcome::nothing:
            return {};
        case Outcome::liveAgain:
            text = tr("Studio crashed at %1 and restarted; you're live again.").arg(crashTime);
            if (service) {
                text += QLatin1Char(' ') +
                        (late ? tr("It took longer to come back than Orbisk keeps a stream open, so "
                                   "Orbisk may show this as a new stream.")
                              : tr("Orbisk carries on with the same stream."));
            }
            if (restarts > 1) {
                text += QLatin1Char(' ') +
                        tr("(%1 automatic restarts in the last 10 minutes; Studio stops restarting "
                           "itself after %2.)")
                            .arg(restarts)
                            .arg(kMaxRestarts);
            }
            break;
        case Outcome::restartOff:
            text = tr("Studio crashed at %1 while you were live, and didn't restart itself: Settings › "
                      "After a crash while live, restart and go live again is off. You're not live now.")
                       .arg(crashTime);
            break;
        case Outcome::tooManyRestarts:
            text = tr("Studio crashed at %1 while you were live. It had already restarted itself %2 "
                      "times in 10 minutes, so it didn't this time, to keep from crashing over and "
                      "over. You're not live now: press Go live when you're ready.")
                       .arg(crashTime)
                       .arg(kMaxRestarts);
            break;
        case Outcome::couldNotRestart:
            text = tr("Studio crashed at %1 while you were live and couldn't restart itself. You're "
                      "not live now: press Go live when you're ready.")
                       .arg(crashTime);
            break;
    }
    return text + QStringLiteral("\n\n") + tr("The crash report is in Help › Show Log Files.");
}

}  // namespace tandra::liverecovery
