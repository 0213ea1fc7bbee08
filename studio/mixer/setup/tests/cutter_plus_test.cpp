// The Cutter+ flags: the account's as the mixer reads it from the core, and the forced one that
// holds for the whole run.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "mixer/setup/cutter_plus.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

TEST(CutterPlus, TheAccountFlagIsWhatWasLastRead) {
    setCutterPlus(true);
    EXPECT_TRUE(cutterPlus());
    setCutterPlus(false);
    EXPECT_FALSE(cutterPlus());
}

TEST(CutterPlus, TheMixerStoresTheAccountStatusItReads) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    // No account is signed in to this process: the status the mixer reads says no Cutter+.
    setCutterPlus(true);
    MixerPanel panel(client);
    EXPECT_TRUE(testing_support::eventually([] { return !cutterPlus(); }));
}

TEST(CutterPlusDeathTest, TheForcedFlagOutlastsTheAccount) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            forceCutterPlus();
            setCutterPlus(false);
            std::exit(cutterPlus() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tandra
