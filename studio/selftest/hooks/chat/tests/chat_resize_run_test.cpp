// A chat overlay resized by its corner on the preview of the real program under an X server, the
// renderer drawing the canvas: the box (not the scale) follows the mouse, the inspector follows,
// undo and redo take the whole drag, a layer saved at 1.25 times scale resizes from its corner and
// "Fade after" steps to a minute. A collection without a chat overlay ends the run with 4.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

#include "core/core_client.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QProcessEnvironment drawingEnvironment(const StudioRun& studio) {
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    return env;
}

TEST(ChatResizeRun, TheCornerResizesTheBoxAndUndoTakesTheWholeDrag) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        // Its box and text size stored, as a user's first edit of them leaves them.
        const QJsonObject values{{"size", typedVec2(0.5, 0.75)}, {"text_size", typedFloat(0.03)}};
        ASSERT_TRUE(core.transact("Add Chat", newSourceValues(core, "tandra.chat", "Chat", values, false, {})));
        ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
    }
    const QString folder = studio.scratch("chat-resize");
    const StudioEnded ended = studio.run(
        {"--snapshot", studio.scratch("unused.png"), "--chat-resize-shots", folder}, drawingEnvironment(studio));
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const std::string output = ended.output.toStdString();
    for (const char* line :
         {"chat-resize: mid-drag box ", "chat-resize: box 540 x 810 -> ", " | outline ",
          "chat-resize: one undo restores box and place true | redo true | undo label now ",
          "chat-resize: saved at 1.25x -> scale ", "chat-resize: Fade after Stay -> 5 steps up: 1 min | stored 60"}) {
        EXPECT_TRUE(ended.output.contains(QLatin1String(line))) << line << "\n" << output;
    }
    EXPECT_TRUE(ended.output.contains("chat-resize: ALL OK")) << output;
    EXPECT_FALSE(ended.output.contains("chat-resize: FAIL")) << output;
    EXPECT_EQ(ended.code, 0) << output;
    // The canvas pictures wait for the renderer's frames a bounded while and count in the verdict;
    // the window's pictures are written whatever came before.
    testing::expectPictures(folder, {"canvas-before.png", "canvas-after.png", "inspector-fade-stay.png",
                                     "inspector-fade-1min.png"});
}

TEST(ChatResizeRun, WithoutAChatOverlayTheRunEndsWith4) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run(
        {"--snapshot", studio.scratch("unused.png"), "--chat-resize-shots", studio.scratch("none")},
        drawingEnvironment(studio));
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 4) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("chat-resize: ")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
