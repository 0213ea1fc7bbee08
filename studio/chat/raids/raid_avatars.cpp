#include "chat/raids/raid_avatars.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

#include "chat/rows/emote_pictures.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

int sideOf(int size, double ratio) {
    return int(std::lround(size * ratio));
}

}  // namespace

QPixmap avatarPixmap(const ChatCoreEntries& core, const QString& address, int size, double ratio) {
    if (address.isEmpty()) {
        return {};
    }
    const QString key = QStringLiteral("raid-avatar|%1|%2|%3").arg(size).arg(QString::number(ratio, 'g'), address);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    EmotePictures pictures(core);
    const QImage image = pictures.emoteFrame(address, 0);
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        return {};
    }
    const int side = sideOf(size, ratio);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    {
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        painter.setClipPath(circle);
        painter.drawImage(QPointF(0, 0), scaled,
                          QRectF((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
    }
    round.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, round);
    return round;
}

QPixmap initialsAvatar(const QString& name, int size, double ratio) {
    const int side = sideOf(size, ratio);
    QPixmap avatar(side, side);
    avatar.fill(Qt::transparent);
    {
        QPainter painter(&avatar);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeManager::instance().color(QStringLiteral("color.accent")));
        painter.drawEllipse(QRectF(0, 0, side, side));
        QFont font = painter.font();
        font.setPixelSize(std::max(8, 2 * side / 5));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(ThemeManager::instance().color(QStringLiteral("color.accent.text")));
        const QString trimmed = name.trimmed();
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
    }
    avatar.setDevicePixelRatio(ratio);
    return avatar;
}

QPixmap targetAvatar(const ChatCoreEntries& core, const QJsonObject& target, int size, double ratio) {
    const QPixmap picture = avatarPixmap(core, target.value(QStringLiteral("avatar")).toString(), size, ratio);
    if (!picture.isNull()) {
        return picture;
    }
    QString name = target.value(QStringLiteral("display_name")).toString();
    if (name.isEmpty()) {
        name = target.value(QStringLiteral("login")).toString();
    }
    return initialsAvatar(name, size, ratio);
}

}  // namespace tandra::chat
