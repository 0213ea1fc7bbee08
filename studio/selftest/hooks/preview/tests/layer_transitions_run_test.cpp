// A layer's own show and hide transitions checked in the real program under an X server: the
// inspector's section playing them, the layer's "Show transition" submenu, and a hide without
// animation still recorded as the layer's roll.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

// Two layers of the scene on air showing "Starting soon"; their ids, first to last.
QStringList addStartingSoonTwice(StudioRun& studio) {
    QStringList layers{CoreClient::newId(), CoreClient::newId()};
    const bool edited = studio.edit("Starting soon", [&layers](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        const QString source = CoreClient::newId();
        QJsonArray commands{testing_support::colourSource(source, "Starting soon", 0.9, 0.4, 0.1)};
        for (int i = 0; i < 2; ++i) {
            QJsonObject add = testing_support::fullLayer(state.programScene(), canvas, layers.at(i), source);
            QJsonObject item = add.value("item").toObject();
            item.insert("scene_item_id", 70 + i);
            add.insert("item", item);
            commands.append(add);
        }
        return commands;
    });
    return edited ? layers : QStringList();
}

QJsonObject savedLayer(const StudioRun& studio, const QString& id) {
    CoreClient core;
    QString error;
    if (!core.open(studio.collection(), &error)) {
        return {};
    }
    for (const QJsonValue& value : core.readers().mainItems(core.readers().programScene())) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

TEST(LayerTransitionsRun, TheLastStartingSoonLayerTossesInRollsOutAndKeepsTheRollWhenHiddenAtOnce) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/layer");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        SCOPED_TRACE("no layer named Starting soon");
        const StudioEnded ended = studio.run({"--layer-transitions", folder});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("layer-transitions:")) << ended.output.toStdString();
    }
    const QStringList layers = addStartingSoonTwice(studio);
    ASSERT_EQ(layers.size(), 2);
    const StudioEnded ended = studio.run({"--layer-transitions", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(summaryLine(ended.output, "layer-transitions"),
              "layer-transitions: pictures 1 | hide plays its roll 1 | menu 1")
        << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    expectPictures(folder, {"inspector.png", "play-1.png", "play-2.png", "play-3.png", "menu.png", "submenu.png"});
    const QJsonObject last = savedLayer(studio, layers.at(1));
    const QJsonObject transitions = last.value("transitions").toObject();
    EXPECT_EQ(transitions.value("show").toObject().value("effect").toString(), "toss");
    EXPECT_EQ(transitions.value("hide").toObject().value("effect").toString(), "roll");
    EXPECT_TRUE(savedLayer(studio, layers.at(0)).value("transitions").toObject().value("show").toObject().isEmpty())
        << "the first of the two layers was left as it was";

    // A picture folder that isn't there: the hooks don't make it, so no picture is written.
    const StudioEnded missing = studio.run({"--layer-transitions", studio.scratch("pictures/none")});
    ASSERT_TRUE(missing.finished) << missing.output.toStdString();
    EXPECT_EQ(summaryLine(missing.output, "layer-transitions"),
              "layer-transitions: pictures 0 | hide plays its roll 1 | menu 1")
        << missing.output.toStdString();
    EXPECT_EQ(missing.code, 7) << missing.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
