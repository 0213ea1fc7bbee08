// A message's dock effect: the room a frame takes, and rows drawn inside it.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include "chat/chat_delegate.h"
#include "chat/rows/frame_effect.h"

using namespace tandra::chat;

namespace {

QJsonObject framed(QJsonObject effect) {
    return {{"eid", 1}, {"kind", "message"}, {"text", "hello"},
            {"author", QJsonObject{{"login", "ann"}}},
            {"meta", QJsonObject{{"effect", QJsonObject{{"dock", effect}}}}}};
}

}  // namespace

TEST(FrameEffect, FramesTakeRoomByTheirPadAndScale) {
    const QJsonObject frame{{"kind", "frame"}, {"pad", 3}};
    EXPECT_TRUE(isFrameEffect(frame));
    EXPECT_FALSE(isFrameEffect(QJsonObject{{"kind", "sparkle"}}));
    EXPECT_EQ(frameEffectInsets(frame, 1), QMarginsF(13, 9, 13, 9));
    EXPECT_EQ(frameEffectInsets(QJsonObject{{"kind", "galaxy"}}, 2), QMarginsF(24, 16, 24, 16));
    EXPECT_EQ(frameEffectInsets(QJsonObject{}, 1), QMarginsF());
    EXPECT_EQ(frameEffectExtent(frame, 13.0 / 14.0), 6);
    EXPECT_EQ(frameEffectExtent(QJsonObject{}, 1), 0);
    EXPECT_EQ(giantEmoteMode(QJsonObject{{"giant", "first2"}}), 1);
    EXPECT_EQ(giantEmoteMode(QJsonObject{{"giant", "last"}}), 2);
    EXPECT_EQ(giantEmoteMode(QJsonObject{{"giant", "all"}}), 0);
}

TEST(FrameEffect, AFramedRowIsTallerAndPaintsItsRingWhichFlowsOnlyWithAPeriod) {
    ChatDelegate delegate;
    const QJsonObject still{{"kind", "frame"}, {"stops", QJsonArray{QJsonArray{255, 0, 0, 255}}}};
    QJsonObject plain = framed({});
    const int plainHeight = delegate.rowHeight(plain, 300);
    const QJsonObject row = framed(still);
    const int height = delegate.rowHeight(row, 300);
    EXPECT_GT(height, plainHeight);
    QImage picture(300, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    delegate.paintRow(&painter, QRect(0, 0, 300, height), row, false);
    painter.end();
    // The ring's colour on the frame's left edge.
    const QColor edge = picture.pixelColor(6, height / 2);
    EXPECT_GT(edge.red(), 240);
    EXPECT_LT(edge.green(), 16);
    EXPECT_GT(edge.alpha(), 240);
    EXPECT_FALSE(delegate.takeAnimated());
    QJsonObject flowing = still;
    flowing["flow"] = QJsonObject{{"ms", 2000}, {"tile", 0.5}};
    QImage again(300, height, QImage::Format_ARGB32_Premultiplied);
    QPainter second(&again);
    delegate.paintRow(&second, QRect(0, 0, 300, height), framed(flowing), false);
    second.end();
    EXPECT_TRUE(delegate.takeAnimated());
}
