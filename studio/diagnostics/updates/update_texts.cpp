#include "diagnostics/updates/update_texts.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tandra {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("UpdateController", text); }

}  // namespace

QString channelLabel(const QString& id) {
    if (id == QLatin1String("stable")) {
        return tr("Stable");
    }
    if (id == QLatin1String("beta")) {
        return tr("Beta");
    }
    if (id == QLatin1String("internal")) {
        return tr("Internal");
    }
    return id;
}

QString formatSize(double bytes) {
    if (bytes < 1048576.0) {
        const double kilobytes = std::max(1.0, std::round(bytes / 1024.0));
        return tr("%1 KB").arg(static_cast<qint64>(kilobytes));
    }
    const double megabytes = bytes / 1048576.0;
    if (megabytes < 1024.0) {
        return megabytes < 10.0 ? tr("%1 MB").arg(megabytes, 0, 'f', 1)
                                : tr("%1 MB").arg(static_cast<qint64>(std::round(megabytes)));
    }
    return tr("%1 GB").arg(megabytes / 1024.0, 0, 'f', 1);
}

QString formatWhen(qint64 ms, const QDateTime& now) {
    if (ms <= 0) {
        return tr("never");
    }
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const QLocale locale;
    const QString time = locale.toString(when.time(), QLocale::ShortFormat);
    const QDate today = now.toLocalTime().date();
    if (when.date() == today) {
        return tr("today at %1").arg(time);
    }
    if (when.date() == today.addDays(-1)) {
        return tr("yesterday at %1").arg(time);
    }
    return tr("%1 at %2").arg(locale.toString(when.date(), QLocale::ShortFormat), time);
}

QString formatReleaseDate(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        return text;
    }
    static const QRegularExpression weekday(QStringLiteral("^\\w+,\\s*"));
    return QLocale().toString(date, QLocale::LongFormat).remove(weekday);
}

bool internalChannelBlocked(const QString& channel, bool internalAllowed) {
    return channel == QLatin1String("internal") && !internalAllowed;
}

QString resolveUpdateChannel(const QString& stored, bool betaOpen, bool internalAllowed) {
    QString name = stored.isEmpty() ? QStringLiteral("stable") : stored;
    if (internalChannelBlocked(name, internalAllowed)) {
        name = betaOpen ? QStringLiteral("beta") : QStringLiteral("stable");
    }
    if (name == QLatin1String("beta") && !betaOpen) {
        name = QStringLiteral("stable");
    }
    return name;
}

bool readEntitlementReply(const QJsonObject& record, bool* usable) {
    bool told = false;
    bool allowed = false;
    if (record.value(QLatin1String("update_channels")).isArray()) {
        told = true;
        allowed = record.value(QLatin1String("update_channels"))
                      .toArray()
                      .contains(QJsonValue(QStringLiteral("internal")));
    } else if (record.value(QLatin1String("error_kind")).toString() == QLatin1String("signed_out")) {
        told = true;
    } else {
        told = !record.contains(QLatin1String("error")) && record.contains(QLatin1String("id"));
    }
    if (usable != nullptr) {
        *usable = told;
    }
    return allowed;
}

QString updateBusyMessage(const QString& reason) {
    if (reason.isEmpty()) {
        return {};
    }
    if (reason == QLatin1String("live")) {
        return tr("You're live. The update will wait until your stream ends.");
    }
    if (reason == QLatin1String("recording")) {
        return tr("You're recording. The update will wait until the recording stops.");
    }
    if (reason == QLatin1String("replay buffer")) {
        return tr("The replay buffer is running. The update will wait until it stops.");
    }
    return tr("The update will wait until Studio is free.");
}

}  // namespace tandra
