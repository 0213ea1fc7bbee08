#include "inspector/sections/timer_commands.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>

#include "core/core_client.h"
#include "ffi/tandra_core.h"

namespace tandra::timers {

QJsonObject command(const QString& sourceId, const QString& op, qint64 ms) {
    QJsonObject out{{"cmd", "timer"}, {"source", sourceId}, {"op", op}};
    if (op == QLatin1String("add") || op == QLatin1String("remove") || op == QLatin1String("set")) {
        out.insert("ms", ms);
    }
    return out;
}

QString undoLabel(const QString& op) {
    if (op == QLatin1String("start")) {
        return QCoreApplication::translate("QObject", "Start timer");
    }
    if (op == QLatin1String("pause")) {
        return QCoreApplication::translate("QObject", "Pause timer");
    }
    if (op == QLatin1String("toggle")) {
        return QCoreApplication::translate("QObject", "Start or pause timer");
    }
    if (op == QLatin1String("reset")) {
        return QCoreApplication::translate("QObject", "Reset timer");
    }
    if (op == QLatin1String("add")) {
        return QCoreApplication::translate("QObject", "Add time");
    }
    if (op == QLatin1String("remove")) {
        return QCoreApplication::translate("QObject", "Remove time");
    }
    return QCoreApplication::translate("QObject", "Set time");
}

void send(CoreClient& client, const QString& sourceId, const QString& op, qint64 ms) {
    client.transact(undoLabel(op), QJsonArray{command(sourceId, op, ms)}, {});
}

QString clockText(qint64 ms) {
    const qint64 t = std::max<qint64>(ms, 0);
    const qint64 s = t / 1000;
    const qint64 m = s / 60;
    const qint64 seconds = s - 60 * m;
    const qint64 minutes = m % 60;
    const qint64 hours = t / 3600000;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

qint64 parseDuration(const QString& text) {
    return core_timer_parse_duration(text.toUtf8().constData());
}

}  // namespace tandra::timers
