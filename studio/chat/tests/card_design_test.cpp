// Reading a redemption's card design and the text colour that stays readable on it.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "chat/rows/card_design.h"

using namespace tandra::chat;

namespace {

QJsonObject redemption(const char* design) {
    return {{"kind", "redemption"},
            {"meta", QJsonObject{{"cardDesign", QJsonDocument::fromJson(design).object()}}}};
}

}  // namespace

TEST(CardDesign, BackgroundsDecideWhetherThereIsADesign) {
    struct Case {
        const char* design;
        bool valid;
        int colours;
        double angle;
    };
    const Case cases[] = {
        {R"({"background": {"color": "#102030"}})", true, 1, 135},
        {R"({"background": {"type": "gradient", "colors": ["nope", "#000", "#fff"], "angle": 90}})", true, 2, 90},
        {R"({"background": {"type": "gradient", "colors": ["nope"]}, "border": {"color": "red", "width": 2}})", false, 0, 135},
        {R"({"background": {"type": "gradient", "color": "#fff"}})", false, 0, 135},
        {R"({"background": {"type": "gradient", "colors": ["#fff"], "angle": "x"}})", true, 1, 135},
    };
    for (const Case& c : cases) {
        const CardDesign d = readCardDesign(redemption(c.design));
        EXPECT_EQ(d.valid, c.valid) << c.design;
        EXPECT_EQ(d.colors.size(), c.colours) << c.design;
        EXPECT_EQ(d.angle, c.angle) << c.design;
    }
    EXPECT_FALSE(readCardDesign(QJsonObject{{"kind", "redemption"}}).valid);
    EXPECT_EQ(cardTextInset(redemption(R"({"background": {"color": "#000"}})")), 60);
    QJsonObject follow = redemption(R"({"background": {"color": "#000"}})");
    follow["kind"] = "Redemption";
    EXPECT_EQ(cardTextInset(follow), 64);
}

TEST(CardDesign, TextColourKeepsAtLeastThreeToOne) {
    struct Case {
        const char* design;
        QColor text;
    };
    const Case cases[] = {
        {R"({"background": {"color": "#000000"}})", Qt::white},
        {R"({"background": {"color": "#ffffff"}})", Qt::black},
        {R"({"background": {"type": "gradient", "colors": ["#000000", "#ffffff"]}})", Qt::white},
        {R"({"background": {"color": "#ffffff"}, "textLine1": {"color": {"value": "#ffff00"}}})", Qt::black},
        {R"({"background": {"color": "#ffffff"}, "textLine1": {"color": {"colors": ["#0000ff"]}}})", QColor("#0000ff")},
        {R"({"background": {"color": "#ffffff"}, "textLine1": {"color": "#0000ff"}})", Qt::black},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readCardDesign(redemption(c.design)).textColor, c.text) << c.design;
    }
}

TEST(CardDesign, OutlinesIconsAndTheGradientLine) {
    const CardDesign d = readCardDesign(redemption(
        R"({"background": {"color": "#000"}, "border": {"color": "#fff", "width": 1.5},
            "icon": {"type": "emote", "emoteUrl": "", "emoji": "🎉"}})"));
    EXPECT_EQ(d.borderWidth, 0);
    EXPECT_TRUE(d.iconUrl.isEmpty());
    EXPECT_TRUE(d.emoji.isEmpty());
    const auto [from, to] = gradientLine(QRectF(0, 0, 100, 50), 90);
    EXPECT_NEAR(from.x(), 0, 1e-9);
    EXPECT_NEAR(to.x(), 100, 1e-9);
    EXPECT_NEAR(from.y(), 25, 1e-9);
}
