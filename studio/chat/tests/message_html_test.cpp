// A message's parts as rich text: escaping, emotes and their picture keys, sizes and titles.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "chat/message_html.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

QJsonObject emote(const char* code, const char* url, bool zeroWidth = false) {
    return {{"t", "emote"}, {"code", code}, {"url", url}, {"zero_width", zeroWidth}};
}

QJsonObject text(const char* t) {
    return {{"t", "text"}, {"text", t}};
}

class MessageHtml : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
};

}  // namespace

TEST_F(MessageHtml, WithoutPartsTheTextIsEscapedAndNoPictureIsKept) {
    QStringList keys;
    EXPECT_EQ(messageHtml(QJsonObject{{"text", "a<b>&\"c\""}}, {}, keys),
              "a&lt;b&gt;&amp;&quot;c&quot;");
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(MessageHtml, ZeroWidthEmotesStackOnThePreviousPictureOnly) {
    QStringList keys;
    const QString html =
        partsHtml({text("hi "), emote("A", "a.png"), emote("B", "b.png", true), emote("C", "c.png")},
                  {}, keys);
    EXPECT_EQ(keys, (QStringList{"stack:a.png\nb.png", "c.png"}));
    EXPECT_TRUE(html.contains("tandra-emote:0"));
    EXPECT_TRUE(html.contains("tandra-emote:1"));
    EXPECT_FALSE(html.contains("tandra-emote:2"));

    QStringList leading;
    partsHtml({emote("Z", "z.png", true), text("x"), emote("Y", "y.png", true)}, {}, leading);
    EXPECT_EQ(leading, (QStringList{"z.png", "y.png"}));
}

TEST_F(MessageHtml, EmoteSizesFollowTheSettingAndGiantEffects) {
    struct Case {
        const char* name;
        bool bigEmoteOnly;
        QJsonArray parts;
        const char* giant;
        QStringList heights;
    };
    const Case cases[] = {
        {"emote only, big on", true, {emote("A", "a"), text(" "), emote("B", "b")}, "", {"46", "46"}},
        {"with a word, big on", true, {emote("A", "a"), text(" hey "), emote("B", "b")}, "", {"23", "23"}},
        {"first two giant", false, {emote("A", "a"), emote("B", "b"), emote("C", "c")}, "first2", {"69", "69", "23"}},
        {"last giant", false, {emote("A", "a")}, "last", {"69"}},
    };
    for (const Case& c : cases) {
        QSettings().setValue("chat/bigEmoteOnly", c.bigEmoteOnly);
        QJsonObject event{{"parts", c.parts}};
        event["meta"] = QJsonObject{
            {"effect", QJsonObject{{"dock", QJsonObject{{"giant", c.giant}}}}}};
        QStringList keys;
        const QString html = messageHtml(event, {23, 1.0, {}}, keys);
        QStringList heights;
        for (const auto& m : QRegularExpression("height='(\\d+)'").globalMatch(html)) {
            heights.append(m.captured(1));
        }
        EXPECT_EQ(heights, c.heights) << c.name;
    }
}

TEST_F(MessageHtml, TitlesWidthsAndStyles) {
    QStringList keys;
    QJsonObject sourced = emote("Kap'pa", "k.png");
    sourced["source"] = "7TV";
    const auto natural = [](const QString&) { return QSize(56, 28); };
    const QString html = partsHtml({sourced}, {23, 1.0, natural}, keys);
    EXPECT_TRUE(html.contains("width='46' height='23'")) << html.toStdString();
    EXPECT_TRUE(html.contains("title='Kap&#39;pa  ·  7TV'")) << html.toStdString();

    EXPECT_EQ(partsHtml({QJsonObject{{"t", "styled"}, {"text", "x"}, {"bold", true}, {"italic", true}}},
                        {}, keys),
              "<span style='font-weight:600;font-style:italic;'>x</span>");
}

TEST_F(MessageHtml, PickScaleChoosesTheFirstBigEnough) {
    const QJsonObject e{{"url", "u"}, {"scales", QJsonArray{"s0", "s1", "s2", "s3"}}};
    EXPECT_EQ(pickScale(e, 23), "s0");
    EXPECT_EQ(pickScale(e, 46), "s1");
    EXPECT_EQ(pickScale(e, 138), "s3");
    EXPECT_EQ(pickScale(e, 1000), "s3");
    EXPECT_EQ(pickScale(QJsonObject{{"url", "u"}}, 10), "u");
}

TEST_F(MessageHtml, RankEmotesPrefersExactThenPrefixThenInside) {
    const QJsonArray emotes{QJsonObject{{"code", "xLULx"}}, QJsonObject{{"code", "LULW"}},
                            QJsonObject{{"code", "KEKW"}}, QJsonObject{{"code", "LUL"}}};
    QStringList codes;
    for (const QJsonValue& e : rankEmotes(emotes, "lul", 8)) {
        codes.append(e["code"].toString());
    }
    EXPECT_EQ(codes, (QStringList{"LUL", "LULW", "xLULx"}));
}
