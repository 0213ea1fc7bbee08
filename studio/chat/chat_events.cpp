#include "chat/chat_events.h"

#include <QObject>
#include <QSet>

namespace tandra::chat {

QString jsonText(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

bool isEventMessage(const QJsonObject& event) {
    static const QSet<QString> kinds{"follow",     "sub",  "resub", "gift_sub",
                                     "support", "redemption", "raid",  "card"};
    return kinds.contains(jsonText(event, QStringLiteral("kind")));
}

bool isDeleted(const QJsonObject& event) {
    return jsonText(event.value(QStringLiteral("state")).toObject(), QStringLiteral("t")) ==
           QLatin1String("deleted");
}

QString messageKind(const QJsonObject& event) {
    return jsonText(event, QStringLiteral("kind"));
}

QString displayName(const QJsonObject& event) {
    const QJsonObject author = event.value(QStringLiteral("author")).toObject();
    const QString display = jsonText(author, QStringLiteral("display"));
    return display.isEmpty() ? jsonText(author, QStringLiteral("login")) : display;
}

QString eventText(const QJsonObject& event) {
    const QString kind = messageKind(event);
    const QString name = displayName(event);
    const QJsonObject amount = event.value(QStringLiteral("amount")).toObject();
    const QString shown = jsonText(amount, QStringLiteral("display"));
    const QString title = jsonText(event, QStringLiteral("title"));
    if (kind == QLatin1String("follow")) {
        return QObject::tr("%1 followed").arg(name);
    }
    if (kind == QLatin1String("sub")) {
        return QObject::tr("%1 subscribed").arg(name);
    }
    if (kind == QLatin1String("resub")) {
        return QObject::tr("%1 resubscribed · %2 months")
            .arg(name)
            .arg(amount.value(QStringLiteral("months")).toInt(0));
    }
    if (kind == QLatin1String("gift_sub")) {
        return QObject::tr("%1 gifted %2").arg(name, shown);
    }
    if (kind == QLatin1String("support")) {
        return title.isEmpty() ? QObject::tr("%1 sent %2").arg(name, shown)
                               : QObject::tr("%1 redeemed %2").arg(name, title);
    }
    if (kind == QLatin1String("redemption")) {
        return QObject::tr("%1 redeemed %2").arg(name, title);
    }
    if (kind == QLatin1String("raid")) {
        return QObject::tr("%1 is raiding with %2").arg(name, shown);
    }
    return title.isEmpty() ? QObject::tr("Card") : title;
}

}  // namespace tandra::chat
