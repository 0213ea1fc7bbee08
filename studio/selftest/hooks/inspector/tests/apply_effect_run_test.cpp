// An effect applied from the Inspector's tiles in a picture run of the real program under an X
// server: the tiles are updated in place, the layer's source carries the effect filter, and with
// "--twice" a second picture follows the first.

#include <gtest/gtest.h>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ApplyEffectRuns, TheTileAddsTheEffectAndTheInspectorKeepsItsTiles) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.color"), QStringLiteral("Backdrop"), {}, false, {});
        ASSERT_TRUE(core.transact("Add Backdrop", commands));
        ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
    }
    const QString picture = studio.scratch("effect.png");
    const StudioEnded ended = studio.run({"--apply-effect", "VHS", "--select", "Backdrop", "--twice", "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("apply-effect: inspector updated in place\n")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("apply-effect: effect on Effect : vhs on\n")) << ended.output.toStdString();
    testing::expectPictures(studio.scratch(""), {"effect.png", "effect-2.png"});
}

}  // namespace
}  // namespace tandra::selftest
