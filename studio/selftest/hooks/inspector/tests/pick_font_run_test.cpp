// The font picker of a text layer and of a chat layer in a picture run of the real program under
// an X server: the popup opens with the catalog's families, typing a family and pressing Return
// gives it to the layer's source, and the popup and the window are pictured.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(PickFontRuns, TypingAFamilyAndReturnGivesItToTheTextLayer) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.text"), QStringLiteral("Words"), {}, false, {});
        ASSERT_TRUE(core.transact("Add Words", commands));
        ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
    }
    const QString picture = studio.scratch("text-font.png");
    const StudioEnded ended = studio.run({"--pick-font", "DejaVu Serif", "--select", "Words", "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(QRegularExpression(QStringLiteral(R"(pick-font: catalog [1-9]\d* families\n)"))))
        << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("pick-font: font_family DejaVu Serif\n")) << ended.output.toStdString();
    testing::expectPictures(studio.scratch(""), {"text-font.png", "text-font-browse.png", "text-font-popup.png"});
}

TEST(PickFontRuns, TypingAFamilyAndReturnGivesItToTheChatLayer) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.chat"), QStringLiteral("Chat"), {}, false, {});
        ASSERT_TRUE(core.transact("Add Chat", commands));
        ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
    }
    const QString picture = studio.scratch("font.png");
    const StudioEnded ended = studio.run({"--pick-font", "DejaVu Serif", "--select", "Chat", "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    static const QRegularExpression catalog(QStringLiteral(R"(pick-font: catalog (\d+) families\n)"));
    const QRegularExpressionMatch counted = catalog.match(ended.output);
    ASSERT_TRUE(counted.hasMatch()) << ended.output.toStdString();
    EXPECT_GT(counted.captured(1).toInt(), 0);
    EXPECT_TRUE(ended.output.contains("pick-font: font_family DejaVu Serif\n")) << ended.output.toStdString();
    testing::expectPictures(studio.scratch(""), {"font.png", "font-browse.png", "font-popup.png"});
}

TEST(PickFontRuns, WithoutAChatLayerNoPickerOpens) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--pick-font", "DejaVu Serif", "--snapshot", studio.scratch("font.png")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("pick-font: no picker\n")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
