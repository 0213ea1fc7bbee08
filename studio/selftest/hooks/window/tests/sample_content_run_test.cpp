// The sample content switches: what they add to a collection through the real core, and the real
// program adding it under an X server before a check that needs it runs ("--sample-nested" gives
// the Escape check its Backdrop and nested Card); an unnamed collection is never filled.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/hooks/window/sample_content.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QString sourceNamed(const StateReaders& state, const QString& name) {
    for (const QJsonValue& source : state.collection().value("sources").toArray()) {
        if (source.toObject().value("name").toString() == name) {
            return source.toObject().value("id").toString();
        }
    }
    return {};
}

QJsonObject layerOf(const StateReaders& state, const QString& name) {
    return itemById(state, itemForSource(state, sourceNamed(state, name)));
}

QJsonArray posOf(const QJsonObject& item) {
    return item.value("placement").toObject().value("transform").toObject().value("pos").toArray();
}

void expectPair(const QJsonArray& pair, double x, double y, const char* what) {
    ASSERT_EQ(pair.size(), 2) << what;
    EXPECT_NEAR(pair.at(0).toDouble(), x, 1e-6) << what;
    EXPECT_NEAR(pair.at(1).toDouble(), y, 1e-6) << what;
}

QString sceneNamed(const StateReaders& state, const QString& name) {
    for (const QJsonValue& scene : state.collection().value("scenes").toArray()) {
        if (scene.toObject().value("name").toString() == name) {
            return scene.toObject().value("id").toString();
        }
    }
    return {};
}

TEST(SampleContent, TheClippedCardIsPlacedInCanvasHeightsAndClippedInOneStep) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    CoreClient core;
    QString error;
    ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
    const StateReaders& state = core.readers();
    addSampleClip(core);
    EXPECT_EQ(core.undoLabel(), "Clip");

    const QJsonObject frame = layerOf(state, "Frame");
    ASSERT_FALSE(frame.isEmpty());
    expectPair(posOf(frame), 160.0 / 1080, 180.0 / 1080, "Frame's place");
    expectPair(sourceValuesOf(state, sourceNamed(state, "Frame")).value("size").toObject().value("v").toArray(),
               900.0 / 1080, 560.0 / 1080, "Frame's size");
    EXPECT_GT(frame.value("look").toObject().value("radius").toDouble(), 0) << "rounded corners";
    expectPair(posOf(layerOf(state, "Badge")), 1500.0 / 1080, 760.0 / 1080, "Badge's place");
    expectPair(posOf(layerOf(state, "Caption")), 120.0 / 1080, 560.0 / 1080, "Caption's place");
    EXPECT_EQ(sourceValuesOf(state, sourceNamed(state, "Caption")).value("text").toObject().value("v").toString(),
              "Clipped to the frame");
    expectPair(sourceValuesOf(state, sourceNamed(state, "Backdrop")).value("size").toObject().value("v").toArray(),
               16.0 / 9, 1, "Backdrop's size");
    EXPECT_TRUE(layerOf(state, "Picture").value("clip").toObject().value("to_below").toBool())
        << "the picture shows only inside the frame below it";
    EXPECT_FALSE(layerOf(state, "Badge").value("clip").toObject().value("to_below").toBool());

    // Undoing the one step takes the looks and the clip back together, and leaves the layers.
    ASSERT_TRUE(core.undo());
    EXPECT_FALSE(layerOf(state, "Picture").value("clip").toObject().value("to_below").toBool());
    EXPECT_EQ(layerOf(state, "Frame").value("look").toObject().value("radius").toDouble(), 0);
    EXPECT_EQ(core.undoLabel(), "Add Badge");
}

// Alone, and after "--sample-clip" has taken the name Backdrop.
class SampleNested : public ::testing::TestWithParam<bool> {};

TEST_P(SampleNested, TheCardSceneIsNestedInTheEditedSceneAndInOther) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    CoreClient core;
    QString error;
    ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
    const StateReaders& state = core.readers();
    if (GetParam()) {
        addSampleClip(core);
    }
    addSampleNested(core);
    const QString card = sceneNamed(state, "Card");
    ASSERT_FALSE(card.isEmpty());
    ASSERT_FALSE(sceneNamed(state, "Other").isEmpty());
    EXPECT_EQ(core.undoLabel(), "Nest");
    expectPair(sourceValuesOf(state, sourceNamed(state, "Inner")).value("size").toObject().value("v").toArray(),
               400.0 / 1080, 200.0 / 1080, "Inner's size");
    bool nested = false;
    for (const QJsonValue& value : state.mainItems(state.editScene())) {
        const QJsonObject content = value.toObject().value("content").toObject();
        if (content.value("kind").toString() == "scene" && content.value("scene").toString() == card) {
            nested = true;
            expectPair(posOf(value.toObject()), 1200.0 / 1080, 200.0 / 1080, "Card's place");
        }
    }
    EXPECT_TRUE(nested) << "the edited scene shows Card";
    EXPECT_FALSE(layerOf(state, GetParam() ? "Backdrop 2" : "Backdrop").isEmpty())
        << "the edited scene shows its Backdrop";
}

INSTANTIATE_TEST_SUITE_P(AloneAndAfterTheClipSample, SampleNested, ::testing::Bool());

// The Escape check needs a Backdrop under its stack and Inner nested in Card: on a bare collection
// it fails for want of them, with "--sample-nested" every step holds.
TEST(SampleContentRuns, TheNestedSampleGivesTheEscapeCheckWhatItNeeds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("shots/esc");
    const StudioEnded ended = studio.run({"--sample-nested", "--esc-cycle-check", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("esc-cycle: ok")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const char* line : {"esc-cycle: clicks on one spot picked C → B → A → Backdrop → C\n",
                             "esc-cycle: Layers list Esc on Inner: Card then (nothing) rows picked 0\n"}) {
        EXPECT_TRUE(ended.output.contains(QString::fromUtf8(line))) << line << ended.output.toStdString();
    }
}

// A picture run fills the named collection before the window is pictured; a launch that names no
// collection refuses, with the switch's line, before any collection opens.
TEST(SampleContentRuns, APictureRunShowsTheCardAndAnUnnamedCollectionIsNeverFilled) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("clip.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--wait", "1500", "--sample-clip"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        EXPECT_TRUE(layerOf(core.readers(), "Picture").value("clip").toObject().value("to_below").toBool())
            << "the card was kept in the collection the run named";
    }

    for (const char* flag : {"--sample-clip", "--sample-nested"}) {
        const StudioEnded bare = studio.run({flag}, false);
        ASSERT_TRUE(bare.finished) << bare.output.toStdString();
        EXPECT_EQ(bare.code, 2) << flag << bare.output.toStdString();
        EXPECT_TRUE(bare.output.contains(QString(flag).mid(2) + ": needs a collection named on the command line"))
            << bare.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
