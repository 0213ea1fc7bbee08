#include "chat/rows/remote_rows.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QSettings>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

#include "chat/chat_delegate.h"
#include "chat/chat_model.h"
#include "chat/rows/emote_pictures.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

QString png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

QJsonObject renderChatRows(const QJsonObject& request, const ChatCoreEntries& core) {
    const int width = std::clamp(request.value(QStringLiteral("width")).toInt(390), 160, 2048);
    const QJsonValue scaleValue = request.value(QStringLiteral("scale"));
    const double scale = std::clamp(scaleValue.isDouble() ? scaleValue.toDouble() : 1.0, 1.0, 4.0);
    const int fontPx = QSettings().value(QStringLiteral("chat/fontPx"), 13).toInt();
    EmotePictures pictures(core);
    pictures.setDevicePixelRatio(scale);
    pictures.setMotionHeld(true);
    ChatDelegate delegate;
    delegate.setFontPx(fontPx);
    delegate.setAlternate(QSettings().value(QStringLiteral("chat/alternate"), false).toBool());
    delegate.setPictures(&pictures);
    const QJsonObject frames = request.value(QStringLiteral("frames")).toObject();
    const int fps = std::clamp(frames.value(QStringLiteral("fps")).toInt(15), 1, 30);
    const int ms = std::clamp(frames.value(QStringLiteral("ms")).toInt(1000), 100, 3000);
    const int step = 1000 / fps;
    const int framesPerRow = frames.isEmpty() ? 0 : (ms + step - 1) / step;

    ChatModel model;
    QJsonArray rows;
    const QJsonArray asked = request.value(QStringLiteral("rows")).toArray();
    int painted = 0;
    bool truncated = false;
    for (const QJsonValue& value : asked) {
        if (rows.size() >= remoteRowCap || painted + 1 + framesPerRow > remotePictureCap) {
            truncated = true;
            break;
        }
        QJsonObject row = value.toObject();
        const bool alternate = row.value(QStringLiteral("_alt")).toBool(false);
        row.remove(QStringLiteral("_alt"));
        model.resetRows({row});
        const QModelIndex index = model.index(0);
        QStyleOptionViewItem option;
        option.state = QStyle::State_Enabled;
        option.rect = QRect(0, 0, width, 0);
        const int height = std::max(1, delegate.sizeHint(option, index).height());
        option.rect.setHeight(height);
        const int widthPx = int(std::ceil(width * scale));
        const int heightPx = int(std::ceil(height * scale));
        pictures.takePlaceholderFlag();
        delegate.takeAnimated();
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
        const auto paintAt = [&](qint64 at) {
            QImage picture(widthPx, heightPx, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(scale);
            picture.fill(Qt::transparent);
            delegate.setChatClock(at);
            QPainter painter(&picture);
            delegate.paintRow(&painter, option.rect, row, alternate && delegate.alternate());
            painter.end();
            delegate.setChatClock(0);
            ++painted;
            return picture;
        };
        QJsonObject answer{{"eid", row.value(QStringLiteral("eid"))},
                           {"width_px", widthPx},
                           {"height_px", heightPx},
                           {"height", height}};
        answer.insert(QStringLiteral("png"), png(paintAt(t0)));
        answer.insert(QStringLiteral("animated"), delegate.takeAnimated());
        answer.insert(QStringLiteral("pending"), pictures.takePlaceholderFlag());
        if (!frames.isEmpty()) {
            QJsonArray shots;
            for (int offset = 0; offset < ms; offset += step) {
                shots.append(png(paintAt(t0 + offset)));
            }
            answer.insert(QStringLiteral("frames"), shots);
        }
        rows.append(answer);
    }
    QJsonObject result{
        {"background", ThemeManager::instance().color(QStringLiteral("color.surface")).name()},
        {"font_px", fontPx},
        {"rows", rows}};
    if (truncated) {
        result.insert(QStringLiteral("truncated"), true);
    }
    return result;
}

}  // namespace tandra::chat
