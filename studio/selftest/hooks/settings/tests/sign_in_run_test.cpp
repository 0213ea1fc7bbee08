// The sign-in pictures in the real program under an X server: the account's dialog over the main
// window, its fields filled from the switch and submitted to an account address that answers
// nothing, then pictured; the flag alone pictures the empty dialog. (The filling and submitting
// itself is tried on the dialog with a scripted account beside the harness's other input steps.)

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SignInRuns, TheDialogIsFilledSubmittedAndPicturedOverTheWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    // Nothing listens there: the sign-in fails at once, and nothing reaches a real service.
    env.insert("TANDRA_API", "http://127.0.0.1:9");
    const QString window = studio.scratch("window.png");
    const StudioEnded plain = studio.run({"--snapshot", window}, env);
    ASSERT_TRUE(plain.finished) << plain.output.toStdString();
    const QSize windowSize = QImage(window).size();
    ASSERT_FALSE(windowSize.isEmpty()) << plain.output.toStdString();

    const QString filled = studio.scratch("filled.png");
    const StudioEnded submitted = studio.run({"--snapshot", filled, "--sign-in-test", "ada@example.org:secret"}, env);
    ASSERT_TRUE(submitted.finished) << submitted.output.toStdString();
    EXPECT_EQ(submitted.code, 0) << submitted.output.toStdString();
    const QImage dialog(filled);
    ASSERT_FALSE(dialog.isNull()) << submitted.output.toStdString();
    EXPECT_NE(dialog.size(), windowSize) << "the dialog is pictured, not the window";

    const QString empty = studio.scratch("empty.png");
    const StudioEnded shown = studio.run({"--snapshot", empty, "--sign-in"}, env);
    ASSERT_TRUE(shown.finished) << shown.output.toStdString();
    EXPECT_EQ(shown.code, 0) << shown.output.toStdString();
    const QImage emptyDialog(empty);
    ASSERT_FALSE(emptyDialog.isNull()) << shown.output.toStdString();
    // The same dialog either way (whether the failure's line shows by the picture's time depends
    // on how fast the refused request came back, so its height isn't compared).
    EXPECT_EQ(emptyDialog.width(), dialog.width());
    EXPECT_NE(emptyDialog.size(), windowSize);
}

}  // namespace
}  // namespace tandra::selftest
