#include "automation/model/run_caption.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace tandra {

namespace {

QString tx(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

QString runAge(qint64 atMs, qint64 nowMs) {
    const qint64 seconds = (nowMs - atMs) / 1000;
    if (seconds < 5) {
        return tx("just now");
    }
    if (seconds < 60) {
        return tx("%1 s ago").arg(seconds);
    }
    if (seconds < 3600) {
        return tx("%1 min ago").arg(seconds / 60);
    }
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(atMs).time(),
                                 QStringLiteral("h:mm AP"));
}

QString runCaption(const QJsonObject& latest, qint64 nowMs) {
    if (latest.isEmpty()) {
        return tx("Hasn't run yet");
    }
    const QJsonValue finished = latest.value(QLatin1String("finished_ms"));
    const qint64 at = finished.isNull() || finished.isUndefined()
                          ? latest.value(QLatin1String("started_ms")).toInteger()
                          : finished.toInteger();
    const QString outcome = latest.value(QLatin1String("outcome")).toString();
    const QString because = latest.value(QLatin1String("because")).toString();
    const QString message = latest.value(QLatin1String("message")).toString();
    if (outcome == QLatin1String("running")) {
        return tx("Running\u2026 (%1)").arg(because);
    }
    if (outcome == QLatin1String("done")) {
        return tx("Ran %1 \u00b7 %2").arg(runAge(at, nowMs), because);
    }
    if (outcome == QLatin1String("failed")) {
        return tx("Didn't finish %1: %2").arg(runAge(at, nowMs), message);
    }
    if (outcome == QLatin1String("canceled")) {
        return tx("Restarted by a newer trigger %1").arg(runAge(at, nowMs));
    }
    if (outcome == QLatin1String("skipped")) {
        return tx("Skipped %1: %2").arg(runAge(at, nowMs), message);
    }
    return {};
}

QHash<QString, QJsonObject> latestRuns(const QJsonArray& runs) {
    QHash<QString, QJsonObject> latest;
    for (const QJsonValue& run : runs) {
        const QJsonObject record = run.toObject();
        const QString rule = record.value(QLatin1String("rule")).toString();
        if (!latest.contains(rule)) {
            latest.insert(rule, record);
        }
    }
    return latest;
}

}  // namespace tandra
