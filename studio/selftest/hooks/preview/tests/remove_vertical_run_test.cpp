// A vertical layout made, removed from the vertical preview's menu, undone and redone, then every
// vertical layout removed at once from Settings › Video, in the real program under an X server;
// a collection with its vertical canvas off ends after the first two lines.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include "core/core_client.h"
#include "selftest/hooks/preview/remove_vertical_check.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(RemoveVerticalCheck, ActionsAndItemsReadAsTheCheckNeedsThem) {
    EXPECT_TRUE(actionTexts(nullptr).isEmpty());
    EXPECT_EQ(actionByText(nullptr, "A"), nullptr);
    QMenu menu;
    menu.addAction("First");
    menu.addSeparator();
    QAction* second = menu.addAction("&Second");
    EXPECT_EQ(actionTexts(&menu), (QStringList{"First", "&Second"}));
    EXPECT_EQ(actionByText(&menu, "&Second"), second);
    EXPECT_EQ(actionByText(&menu, "Second"), nullptr);
    const QJsonArray items{QJsonObject{{"id", "a"}, {"linked_item", "b"}}, QJsonObject{{"id", "c"}}};
    EXPECT_EQ(itemsJson(items, false), QByteArray(R"([{"id":"a"},{"id":"c"}])"));
    EXPECT_EQ(itemsJson(items, true), QByteArray(R"([{"id":"a","linked_item":"b"},{"id":"c"}])"));
    std::uint32_t failures = 0;
    verticalCheckLine(failures, true, "held");
    verticalCheckLine(failures, false, "did not");
    EXPECT_EQ(failures, 1u);
    EXPECT_TRUE(pollFor([] { return true; }, 0));
    EXPECT_FALSE(pollFor([] { return false; }, 50));
}

bool addLayerAndVerticalCanvas(const QString& collection, const char* presence) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        return false;
    }
    const StateReaders& state = core.readers();
    const QString source = CoreClient::newId();
    return core.transact("Card", QJsonArray{testing_support::colourSource(source, "Card", 0.2, 0.6, 0.9),
                                            testing_support::fullLayer(state.programScene(),
                                                                       state.mainCanvas().value("id").toString(),
                                                                       CoreClient::newId(), source)}) &&
           testing_support::addVerticalCanvas(core, presence) && core.saveNow(testing_support::hangLimitMs);
}

TEST(RemoveVerticalCheck, EveryStepOfAVerticalLayoutsLifeHolds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addLayerAndVerticalCanvas(studio.collection(), "active"));
    const QString folder = studio.scratch("vertical");
    const StudioEnded ended = studio.run({"--remove-vertical", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const std::string output = ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("  [FAIL] ")) << output;
    for (const char* line : {"  [ok]   the vertical canvas is on", "  [ok]   1 horizontal layers, 2 vertical",
                             "  [ok]   the vertical preview's menu has it: [", "  [ok]   the vertical layout is gone",
                             "  [ok]   the Layers panel says there's no vertical layout yet",
                             "  [ok]   Remove all vertical layouts… asks first", "  [ok]   one undo puts both back",
                             "remove-vertical: ok"}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(line))) << line << "\n" << output;
    }
    EXPECT_EQ(ended.code, 0) << output;
    testing::expectPictures(folder, {"vertical-menu.png", "removed.png", "settings-video.png",
                                     "remove-all-question.png", "window.png"});
}

TEST(RemoveVerticalCheck, AHiddenVerticalCanvasEndsAfterTheFirstTwoLines) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addLayerAndVerticalCanvas(studio.collection(), "hidden"));
    const StudioEnded ended = studio.run({"--remove-vertical", studio.scratch("off")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 1) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("  [FAIL] the vertical canvas is on")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("the vertical preview shows")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("remove-vertical:")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("Make vertical layout")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
