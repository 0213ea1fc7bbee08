// The scene copy check in the real program under an X server: the scene on air duplicated from
// its row's menu, its copy read back, undone, copied again and copied in studio mode; and the
// layer comparison the check rests on.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "selftest/hooks/panels/duplicate_scene_hook.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

TEST(DuplicateSceneRun, TheSceneOnAirIsCopiedBelowItselfOffAirAndUndoneAsOneStep) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/duplicate");
    {
        SCOPED_TRACE("a scene on air with no layers");
        const StudioEnded ended = studio.run({"--duplicate-scene", folder});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("duplicate-scene:")) << ended.output.toStdString();
    }
    ASSERT_TRUE(studio.edit("Three layers", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        QJsonArray commands;
        for (int i = 0; i < 3; ++i) {
            const QString source = CoreClient::newId();
            commands.append(testing_support::colourSource(source, QStringLiteral("Layer %1").arg(i), 0.3 * i, 0.4, 0.2));
            QJsonObject add = testing_support::fullLayer(state.programScene(), canvas, CoreClient::newId(), source);
            QJsonObject item = add.value("item").toObject();
            item.insert("scene_item_id", 40 + i);
            add.insert("item", item);
            commands.append(add);
        }
        return commands;
    }));
    const StudioEnded ended = studio.run({"--duplicate-scene", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(summaryLine(ended.output, "duplicate-scene"), "duplicate-scene: ok") << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    expectPictures(folder, {"menu.png", "after.png", "scenes-panel.png", "studio.png"});
}

QJsonObject layer(const QString& id, bool visible, const QJsonObject& reveal = {}) {
    QJsonObject made{{"id", id},
                     {"content", QJsonObject{{"kind", "source"}, {"source", "s1"}}},
                     {"visible", visible},
                     {"placement", QJsonObject{{"kind", "full_canvas"}}}};
    if (!reveal.isEmpty()) {
        made.insert("reveal", reveal);
        made.insert("motion", QJsonObject{{"moving", true}});
    }
    return made;
}

TEST(DuplicateSceneRun, LayersAreTheSameUnderNewIdsWhateverTheirShowingState) {
    struct Case {
        const char* what;
        QJsonArray copy;
        bool same;
    };
    const QJsonArray original{layer("a", false), layer("b", true)};
    const Case cases[] = {
        {"new ids, settings kept", {layer("x", false), layer("y", true)}, true},
        {"only the show-and-hide state differs", {layer("x", false, {{"showing", false}}), layer("y", true)}, true},
        {"a layer keeps its id", {layer("a", false), layer("y", true)}, false},
        {"a hidden layer shows in the copy", {layer("x", true), layer("y", true)}, false},
        {"a layer is missing", {layer("x", false)}, false},
        {"the order differs", {layer("y", true), layer("x", false)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameLayers(original, c.copy), c.same) << c.what;
    }
}

}  // namespace
}  // namespace tandra::selftest
