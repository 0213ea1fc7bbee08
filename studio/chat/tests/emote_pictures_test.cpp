// Pictures of rows from the picture store: single frames, stacks, circles, strips and the
// rotation of badges that take turns.

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QUrl>

#include "chat/rows/emote_pictures.h"
#include "chat/rows/picture_strip.h"
#include "chat/tests/fake_chat_core.h"

using namespace tandra::chat;

namespace {

constexpr uint32_t red = 0xffff0000;
constexpr uint32_t blue = 0xff0000ff;

QImage registered(QTextDocument& document, int n) {
    return document.resource(QTextDocument::ImageResource,
                             QUrl(QStringLiteral("tandra-emote:%1").arg(n)))
        .value<QImage>();
}

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override { pictures.setDevicePixelRatio(1); }
    tandra::chat::testing::FakeChatCore fake;
    EmotePictures pictures{fake.entries()};
};

}  // namespace

TEST_F(Pictures, EveryKeyIsRegisteredInOrderAndMissingOnesArePlaceholders) {
    fake.picture("a", 4, 4, {red});
    fake.picture("c", 4, 4, {blue});
    QTextDocument document;
    EXPECT_FALSE(pictures.addEmotePictures(&document, {"a", "b", "c"}, 9, nullptr, 1000));
    EXPECT_EQ(registered(document, 0).pixel(0, 0), red);
    EXPECT_EQ(registered(document, 1).size(), QSize(9, 9));
    EXPECT_EQ(qAlpha(registered(document, 1).pixel(0, 0)), 0);
    EXPECT_EQ(registered(document, 2).pixel(0, 0), blue);
    EXPECT_TRUE(pictures.takePlaceholderFlag());
    fake.picture("b", 4, 4, {red});
    pictures.addEmotePictures(&document, {"a", "b", "c"}, 9, nullptr, 1000);
    EXPECT_EQ(registered(document, 1).pixel(0, 0), red);
    EXPECT_FALSE(pictures.takePlaceholderFlag());
}

TEST_F(Pictures, AnimatedPicturesShowTheFrameOfTheTimeAndRecordIt) {
    fake.picture("anim", 2, 2, {red, blue}, 100);
    for (const auto& [t, colour, frame] : {std::tuple{0, red, 0}, std::tuple{150, blue, 1},
                                           std::tuple{250, red, 0}}) {
        QTextDocument document;
        FrameList frames;
        EXPECT_TRUE(pictures.addEmotePictures(&document, {"anim"}, 8, &frames, t));
        EXPECT_EQ(registered(document, 0).pixel(0, 0), colour) << t;
        EXPECT_EQ(frames, (FrameList{{"anim", frame}})) << t;
    }
}

TEST_F(Pictures, StacksCirclesAndTheirMissingParts) {
    fake.picture("base", 10, 10, {red});
    fake.picture("wide", 40, 20, {blue});
    // The overlay has not arrived: the base alone.
    QImage stack = pictures.composeEmotePicture("stack:base\nlate", 0);
    EXPECT_EQ(stack.size(), QSize(10, 10));
    EXPECT_EQ(stack.pixel(5, 5), red);
    fake.picture("late", 20, 10, {blue});
    stack = pictures.composeEmotePicture("stack:base\nlate", 0);
    EXPECT_EQ(stack.size(), QSize(10, 10));
    EXPECT_EQ(stack.pixel(5, 5), blue);
    EXPECT_TRUE(pictures.composeEmotePicture("stack:none\nbase", 0).isNull());

    const QImage circle = pictures.composeEmotePicture("round:wide", 0);
    EXPECT_EQ(circle.size(), QSize(20, 20));
    EXPECT_EQ(circle.pixel(10, 10), blue);
    EXPECT_EQ(qAlpha(circle.pixel(0, 0)), 0);
}

TEST_F(Pictures, StripKeysAndRotatingBadges) {
    const PictureStrip one = pictureStripKey(14, {":/icons/x.svg"});
    EXPECT_EQ(one.key, "strip:16:4:2:14\n:/icons/x.svg");
    EXPECT_DOUBLE_EQ(one.width, 16);
    EXPECT_DOUBLE_EQ(one.height, 16);
    EXPECT_EQ(pictureKeyComponents("strip:16:4:2:14\n:/i\nbadge\nrot:a\tb\tc"),
              (QStringList{"badge", "a", "b", "c"}));

    struct Case {
        qint64 t;
        qint64 alternative;
        double opacity;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{450, 0, 0.5}, Case{900, 1, 0}, Case{1350, 1, 0.5},
                          Case{1800, 1, 1}, Case{5200 * 3 + 2000, 4, 1}}) {
        const RotationPhase phase = rotationPhase(c.t);
        EXPECT_EQ(phase.alternative, c.alternative) << c.t;
        EXPECT_NEAR(phase.opacity, c.opacity, 1e-9) << c.t;
    }
    EXPECT_EQ(rotationClock(1800), 24 + 32);

    fake.picture("a", 4, 4, {red});
    fake.picture("b", 4, 4, {blue});
    QTextDocument document;
    FrameList frames;
    const PictureStrip turns = pictureStripKey(14, {"rot:a\tb"});
    EXPECT_TRUE(pictures.addEmotePictures(&document, {turns.key}, 8, &frames, 2000));
    EXPECT_EQ(frames, (FrameList{{"tandra-rotation-clock", rotationClock(2000)}}));
    pictures.setMotionHeld(true);
    frames.clear();
    EXPECT_FALSE(pictures.addEmotePictures(&document, {pictureStripKey(14, {"rot:a"}).key}, 8,
                                           &frames, 2000));
    EXPECT_TRUE(frames.isEmpty());
}
