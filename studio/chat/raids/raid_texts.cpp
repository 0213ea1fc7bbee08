#include "chat/raids/raid_texts.h"

#include <QCoreApplication>
#include <QLocale>

namespace tandra::chat {
namespace {

QString raidText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

QString platformDisplayName(const QString& key) {
    if (key == QLatin1String("orbisk")) {
        return QStringLiteral("Orbisk");
    }
    if (key == QLatin1String("twitch")) {
        return QStringLiteral("Twitch");
    }
    return key;
}

QString viewersText(qint64 count) {
    return count == 1 ? raidText("1 viewer") : raidText("%1 viewers").arg(QLocale().toString(count));
}

QString legPlatformName(const QJsonObject& leg) {
    const QString name = leg.value(QStringLiteral("platform_name")).toString();
    return name.isEmpty() ? platformDisplayName(leg.value(QStringLiteral("platform")).toString()) : name;
}

QString legLine(const QJsonObject& leg) {
    const QString name = legPlatformName(leg);
    const QString phase = leg.value(QStringLiteral("phase")).toString();
    if (phase == QLatin1String("counting_down")) {
        return raidText("%1: counting down").arg(name);
    }
    if (phase == QLatin1String("sent")) {
        const QJsonValue viewers = leg.value(QStringLiteral("viewers"));
        return viewers.isDouble() ? raidText("%1: sent, %2 went").arg(name, viewersText(viewers.toInteger()))
                                  : raidText("%1: sent").arg(name);
    }
    if (phase == QLatin1String("cancelled")) {
        return raidText("%1: cancelled").arg(name);
    }
    const QString note = leg.value(QStringLiteral("note")).toString();
    return note.isEmpty() ? raidText("%1: didn't go out").arg(name) : raidText("%1: didn't go out (%2)").arg(name, note);
}

QString clockText(int seconds) {
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString joinedNames(const QStringList& names) {
    if (names.size() < 2) {
        return names.value(0);
    }
    return QCoreApplication::translate("tandra::RaidDialog", "%1 and %2").arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

QString alreadyRaidedText(const QString& name) {
    return QCoreApplication::translate("tandra::RaidDialog", "You already raided %1.").arg(name);
}

}  // namespace tandra::chat
