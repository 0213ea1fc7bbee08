// Clicks on the preview at fractions of the canvas in the real program under an X server, each
// naming the layer it picked.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "selftest/hooks/preview/click_at_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ClickAtRun, EachClickNamesTheLayerItPicked) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // A layer over the canvas's top-left quarter.
    ASSERT_TRUE(studio.edit("Corner", [](const StateReaders& state) {
        const QString source = CoreClient::newId();
        QJsonObject add = testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(),
                                                     CoreClient::newId(), source);
        QJsonObject item = add.value("item").toObject();
        item.insert("placement", testing_support::freePlacement(QPointF(0, 0), 0.5));
        add.insert("item", item);
        return QJsonArray{testing_support::colourSource(source, "Corner", 0.1, 0.8, 0.3), add};
    }));
    const QString picture = studio.scratch("click.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--click-at", "0.25:0.25,,0.9:0.9"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    // The empty point is the canvas's top left corner, inside the layer.
    for (const char* line : {"click-at 0.25:0.25 -> Corner\n", "click-at  -> Corner\n", "click-at 0.9:0.9 -> (none)\n"}) {
        EXPECT_TRUE(ended.output.contains(line)) << line << ended.output.toStdString();
    }
    EXPECT_FALSE(QImage(picture).isNull());
}

TEST(ClickAtRun, APointReadsMissingOrUnreadableFractionsAsNought) {
    struct Case {
        const char* point;
        QPointF fraction;
    };
    for (const Case& c : {Case{"0.5:0.5", {0.5, 0.5}}, Case{"0.5", {0.5, 0}}, Case{"", {0, 0}},
                          Case{"x:0.75", {0, 0.75}}, Case{"1:1:7", {1, 1}}}) {
        EXPECT_EQ(clickFraction(c.point), c.fraction) << c.point;
    }
}

}  // namespace
}  // namespace tandra::selftest
