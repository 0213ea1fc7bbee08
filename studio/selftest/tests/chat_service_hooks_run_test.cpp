// The Rumble chat hook in the real program under an X server, its chat aimed at a stand-in of
// rumble.com on this machine: the key check's line for a usable key and for one the core
// refuses, and the main window's picture that ends the run.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcessEnvironment>

#include "selftest/tests/studio_run.h"
#include "testing/python_stand_in.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ChatServiceHookRuns, TheRumbleTestSaysWhetherItsKeyStartedTheChat) {
    ::tandra::testing::PythonStandIn rumble(TANDRA_CHAT_API_STAND_IN,
                                            ::tandra::testing::fresh_test_folder("rumble-hook"), "rumble.com");
    ASSERT_NE(rumble.port(), 0);
    const struct {
        const char* key;
        const char* line;
    } cases[] = {
        {"https://rumble.com/-livestream-api/get-data?key=SECRET", "rumble-test: connect started\n"},
        {"https://rumble.com/-livestream-api/get-data?id=7",
         "rumble-test: connect That isn't a Rumble Live Stream API URL (it starts with "
         "https://rumble.com/-livestream-api/)\n"},
    };
    for (const auto& rumbleKey : cases) {
        SCOPED_TRACE(rumbleKey.key);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        QProcessEnvironment env = studio.environment();
        // The key goes to a credential store in memory, never the system's.
        env.insert("TANDRA_ACCOUNT_STORE", "memory");
        env.insert("TANDRA_TEST_HOOKS", "1");
        env.insert("TANDRA_TEST_CA_FILE", QString::fromStdString(rumble.cert()));
        env.insert("TANDRA_TEST_RUMBLE_PORT", QString::number(rumble.port()));
        const QString picture = studio.scratch("rumble.png");
        const StudioEnded ended = studio.run({"--rumble-test", rumbleKey.key, "--snapshot", picture}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(rumbleKey.line)) << ended.output.toStdString();
        EXPECT_FALSE(QImage(picture).isNull());
    }
}

}  // namespace
}  // namespace tandra::selftest
