#include "chat/chat_platforms.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "theme/platform_marks.h"

namespace tandra::chat {

namespace {

struct Platform {
    const char* name;
    const char* colour;
};

const QHash<QString, Platform>& named() {
    static const QHash<QString, Platform> table{
        {QStringLiteral("orbisk"), {"Orbisk", "#D4AF37"}},
        {QStringLiteral("twitch"), {"Twitch", "#9146FF"}},
        {QStringLiteral("kick"), {"Kick", "#53FC18"}},
        {QStringLiteral("youtube"), {"YouTube", "#FF3B30"}},
        {QStringLiteral("owncast"), {"Owncast", "#7871FF"}},
        {QStringLiteral("rumble"), {"Rumble", "#85C742"}},
    };
    return table;
}

bool hasIcon(const QString& key) {
    static const QStringList keys{"orbisk", "twitch", "kick",   "youtube", "owncast",
                                  "rumble", "facebook", "x",    "tiktok",  "instagram"};
    return keys.contains(key);
}

}  // namespace

QString platformName(const QString& key) {
    const auto found = named().constFind(key);
    return found != named().constEnd() ? QString::fromUtf8(found->name) : key;
}

QColor platformColor(const QString& key) {
    const auto found = named().constFind(key);
    return QColor(found != named().constEnd() ? found->colour : "#8E8E93");
}

QString platformIconPath(const QString& key) {
    return hasIcon(key) ? platformMarkPath(key) : QString();
}

QIcon platformIcon(const QString& key) {
    const QString path = platformIconPath(key);
    if (!path.isEmpty() && QFile::exists(path)) {
        return QIcon(path);
    }
    QPixmap dot(32, 32);
    dot.setDevicePixelRatio(2);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(platformColor(key));
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    painter.end();
    return QIcon(dot);
}

bool isRumble(const QString& key) {
    return key == QLatin1String("rumble");
}

bool platformBefore(const QString& a, const QString& b) {
    const bool aFirst = a == QLatin1String("orbisk");
    const bool bFirst = b == QLatin1String("orbisk");
    if (aFirst != bFirst) {
        return aFirst;
    }
    return a < b;
}

QStringList inPlatformOrder(QStringList keys) {
    std::stable_sort(keys.begin(), keys.end(), platformBefore);
    return keys;
}

}  // namespace tandra::chat
