// The chat's event cards: the colour, easing and clock primitives they are drawn with, when a
// redemption is a card and how tall, and what a painted card shows (rendered into an image,
// also through the row painter).

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>

#include "chat/chat_delegate.h"
#include "chat/rows/card_primitives.h"
#include "chat/rows/event_cards.h"

namespace tandra::chat {
namespace {

QJsonObject cardJson(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QImage render(int width, int height, const std::function<void(QPainter&)>& paint) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

// How many pixels of the area are close to the colour.
bool shows(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 40) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                    std::abs(seen.blue() - colour.blue()) <
                tolerance) {
                return true;
            }
        }
    }
    return false;
}

TEST(CardPrimitives, CssColoursReadAsBrowsersWrite) {
    const struct {
        const char* text;
        QColor colour;
    } rows[] = {{"#abc", QColor(170, 187, 204, 255)},  {"#11223380", QColor(0x11, 0x22, 0x33, 128)},
                {"#12345", QColor()},                  {"rgb(255 0 0 / 50%)", QColor(255, 0, 0, 128)},
                {"RGBA(100%, 0, 0)", QColor(255, 0, 0)}, {"rgb(1,2)", QColor()},
                {"rgb(300, -5, 10)", QColor(255, 0, 10)}, {"White", QColor(255, 255, 255)},
                {" black ", QColor(0, 0, 0)},          {"transparent", QColor(0, 0, 0, 0)},
                {"red", QColor()}};
    for (const auto& row : rows) {
        const QColor parsed = parseCssColor(QString::fromLatin1(row.text));
        EXPECT_EQ(parsed.isValid(), row.colour.isValid()) << row.text;
        if (row.colour.isValid()) {
            EXPECT_EQ(parsed.rgba(), row.colour.rgba()) << row.text;
        }
    }
    EXPECT_FALSE(colorFromArray(QJsonArray{10, 20, 30}).isValid());
    EXPECT_EQ(colorFromArray(QJsonArray{10, 20, 30, 40}), QColor(10, 20, 30, 40));
    EXPECT_EQ(readColorList(QJsonArray{"#fff", "nope", "#000"}, true), QList<QColor>({Qt::white, Qt::black}));
    QLinearGradient one;
    setEvenStops(one, {Qt::red});
    ASSERT_EQ(one.stops().size(), 1);
    EXPECT_EQ(one.stops()[0].first, 0.0);
}

TEST(CardPrimitives, ClocksAndCurves) {
    EXPECT_DOUBLE_EQ(cardLoopPhase(-250, 1000), 0.75);
    EXPECT_EQ(cardLoopPhase(1234, 0), 0);
    EXPECT_EQ(cardLoopPhase(1234, 0.5), 0);
    EXPECT_EQ(ease(Ease::Standard, 1.7), ease(Ease::Standard, 1));
    EXPECT_NEAR(pingPong(0.25, Ease::Standard), 0.5, 1e-6);
    EXPECT_NEAR(pingPong(0.75, Ease::Standard), 0.5, 1e-6);
    EXPECT_EQ(cardFont(QString(), 0.4, 400, false).pixelSize(), 1);
    EXPECT_EQ(cardFontFamily(" Inter "), "Inter");
    EXPECT_EQ(textSizePair("lg"), std::make_pair(16, 24));
    EXPECT_EQ(textSizePair("LG"), std::make_pair(14, 20));
    EXPECT_EQ(iconGlyph("crown"), QString::fromUtf8("👑"));
    EXPECT_EQ(iconGlyph("Crown"), "Crown");
}

TEST(EventCards, OnlyRedemptionsWithAKnownLookAreCards) {
    const struct {
        const char* event;
        bool card;
    } rows[] = {{R"({"kind":"redemption","meta":{"cardDesign":{"version":1,"textLine1":{"content":"Hi"}}}})", false},
                {R"({"kind":"redemption","meta":{"cardDesign":{"version":2,"textLine1":{"content":"Hi"}}}})", true},
                {R"({"kind":"sub","meta":{"builtInType":"first"}})", false},
                {R"({"kind":"redemption","meta":{"builtInType":"second"},"author":{"login":"ann"}})", true},
                {R"({"kind":"redemption"})", false}};
    for (const auto& row : rows) {
        EXPECT_EQ(cardHeight(cardJson(row.event), 300, 1) > 0, row.card) << row.event;
    }
    // The count line adds its own block: a first-timer's card is shorter than a regular's.
    const QJsonObject once = cardJson(R"({"kind":"redemption","meta":{"builtInType":"first"},"author":{"display":"Ann"}})");
    const QJsonObject again = cardJson(
        R"({"kind":"redemption","meta":{"builtInType":"first","counts":{"lifetime":3}},"author":{"display":"Ann"}})");
    EXPECT_EQ(cardHeight(once, 300, 1), 16 + 20 + 2);
    EXPECT_EQ(cardHeight(again, 300, 1), 16 + 20 + 2 + 16 + 2);
    EXPECT_GT(cardHeight(again, 300, 2), 2 * cardHeight(again, 300, 1) - 4) << "everything scales with the chat text";
}

TEST(EventCards, ADesignCardPaintsItsBackgroundBorderAndText) {
    const QJsonObject event = cardJson(R"({"kind":"redemption","text":"  ","meta":{"cardDesign":{"version":2,
        "border":{"width":3,"color":"#0000ff"},"background":{"type":"solid","color":"#ff0000"},
        "textAlign":"left","textLine1":{"content":"Hydrate!","size":"lg","color":{"value":"#ffffff"}}}}})");
    const int height = cardHeight(event, 300, 1);
    ASSERT_GT(height, 0);
    const QImage image = render(300, height, [&](QPainter& painter) {
        EXPECT_FALSE(paintCard(&painter, QRectF(0, 0, 300, 0), event, 1, 0, {}));
    });
    EXPECT_EQ(image.pixelColor(1, height / 2), QColor(0, 0, 255)) << "the ring of the border";
    EXPECT_EQ(image.pixelColor(150, height - 6), QColor(255, 0, 0)) << "the solid background";
    EXPECT_TRUE(shows(image, QRect(15, 12, 100, height - 24), Qt::white)) << "the first line is drawn";
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corners";
}

TEST(EventCards, ABouncingLineKeepsTheRowRepainting) {
    const QJsonObject event = cardJson(R"({"kind":"redemption","meta":{"cardDesign":{"version":2,
        "icon":{"type":"icon","iconSymbol":"star"},
        "textLine1":{"content":"Jump","animation":"bounce"}}}})");
    const int height = cardHeight(event, 300, 1);
    const QImage image = render(300, height, [&](QPainter& painter) {
        EXPECT_TRUE(paintCard(&painter, QRectF(0, 0, 300, 0), event, 1, 250, {}));
    });
    EXPECT_TRUE(shows(image, QRect(62, 2, 20, 4), QColor(26, 26, 46), 16)) << "the default gradient starts top left";
    EXPECT_TRUE(shows(image, QRect(270, height - 6, 20, 3), QColor(22, 33, 62), 16)) << "and ends bottom right";
}

TEST(EventCards, TheRowPainterDrawsAnArrivalCard) {
    ChatDelegate delegate;
    delegate.setFontPx(14);
    const QJsonObject event = cardJson(
        R"({"eid":7,"kind":"redemption","meta":{"builtInType":"first","counts":{"lifetime":1}},"author":{"login":"ann"}})");
    const int height = cardHeight(event, 300 - 12, 1) + 8;
    const QImage image = render(300, height, [&](QPainter& painter) {
        painter.fillRect(QRect(0, 0, 300, height), Qt::black);
        delegate.paintRow(&painter, QRect(0, 0, 300, height), event, false);
    });
    EXPECT_TRUE(shows(image, QRect(20, 8, 260, 20), QColor(253, 230, 138), 60)) << "the gold title";
    EXPECT_TRUE(shows(image, QRect(150, height - 10, 20, 4), QColor(30, 21, 8), 30)) << "the dark gold panel";
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black)) << "inset from the row";
}

}  // namespace
}  // namespace tandra::chat
