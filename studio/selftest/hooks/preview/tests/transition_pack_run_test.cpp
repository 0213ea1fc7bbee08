// The transition pack checked in the real program under an X server: a reversed pack transition
// made the default and a layer's show, the bar's picker, the pack picker for scenes and layers
// and the inspector's section pictured, and both choices read back from the collection.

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

TEST(TransitionPackRun, AReversedPackTransitionIsTheDefaultAndTheLayersShowAndBothArePictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(studio.edit("Starting soon", [&layer](const StateReaders& state) {
        const QString source = CoreClient::newId();
        QJsonObject add = testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(),
                                                     layer, source);
        return QJsonArray{testing_support::colourSource(source, "Starting soon", 0.2, 0.6, 0.9), add};
    }));
    const QString folder = studio.scratch("pictures/pack");
    ASSERT_TRUE(QDir().mkpath(folder));
    const StudioEnded ended = studio.run({"--transition-pack", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "transition-pack");
    EXPECT_EQ(line, QStringLiteral("transition-pack: pictures 1 | model 1 | pack %1").arg(CoreClient::transitionPack().size()))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("transition-pack: couldn't save")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    expectPictures(folder, {"picker.png", "window.png", "pack-scenes-all.png", "pack-scenes.png", "pack-layers.png",
                            "inspector-window.png", "inspector.png", "play-1.png", "play-2.png", "play-3.png"});
}

}  // namespace
}  // namespace tandra::selftest
