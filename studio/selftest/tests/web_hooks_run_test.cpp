// The web page switches' check and the layer-by-layer pictures in the real program under an X
// server.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// An imported page shows another program's switches ticked, a new one starts unticked, ticking
// writes the page's switch and undo takes it back.
TEST(WebHookRuns, APagesShowAndHideSwitchesReadWriteAndUndo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/refresh");
    const StudioEnded ended = studio.run({"--web-refresh", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_EQ(testing::summaryLine(ended.output, "web-refresh"), "web-refresh: ok")
        << ended.output.toStdString();
    QFile page(QDir(folder).filePath("counter.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("localStorage.n=n"));
    testing::expectPictures(folder, {"inspector.png", "window.png"});
}

TEST(WebHookRuns, TheLayerByLayerTransitionsSettingsAndBarArePictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/layers");
    const StudioEnded ended = studio.run({"--layer-by-layer", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("layer-by-layer: couldn't save")) << ended.output.toStdString();
    testing::expectPictures(folder, {"layer-by-layer-settings.png", "transition-bar.png"});
}

// With a Touch Portal page: its review pictured and accepted, and the editor of the rule its
// "Freeze Frame" button became gives the rule back as it was.
TEST(WebHookRuns, ATouchPortalPagesReviewAndItsRulesEditorArePictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/touchportal");
    const QString page = studio.scratch("deck.tml");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"KEY_TITLE":"Deck","BUTTONS":[[
        {"T":"Freeze Frame","A":[{"KEY_TYPE":"OBS_START_RECORDING_ACTION"}]}]]})");
    file.close();
    const StudioEnded ended = studio.run({"--layer-by-layer", folder, "--tp-page", page});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("layer-by-layer: the editor opened in ")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("layer-by-layer: editor round trip same 1 1"))
        << ended.output.toStdString();
    testing::expectPictures(folder, {"layer-by-layer-settings.png", "transition-bar.png",
                                     "touchportal-review.png",
                                     "touchportal-freeze-frame-editor.png"});
}

}  // namespace
}  // namespace tandra::selftest
