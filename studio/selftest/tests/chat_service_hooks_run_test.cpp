// The hooks that feed the chat: the injection's schedule, its report line in the real program,
// and the Rumble chat hook under an X server, its chat aimed at a stand-in of rumble.com on this
// machine: the key check's line for a usable key and for one the core refuses, and the main
// window's picture that ends the run.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcessEnvironment>

#include "selftest/hooks/chat/chat_inject_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/python_stand_in.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// Blank lines take no turn; a line goes in as the file has it; no interval puts every line at
// the first one's time.
TEST(ChatInjectSchedule, CountingLinesFollowEachOtherByTheInterval) {
    const QByteArray text = "{\"a\":1}\n   \n\t{\"b\":2} \n\n{\"c\":3}";
    const struct {
        int everyMs;
        QList<int> due;
    } cases[] = {{250, {1200, 1450, 1700}}, {0, {1200, 1200, 1200}}};
    for (const auto& schedule : cases) {
        const QList<DueLine> due = injectionSchedule(text, schedule.everyMs);
        QList<int> times;
        QList<QByteArray> lines;
        for (const DueLine& line : due) {
            times.append(line.dueMs);
            lines.append(line.line);
        }
        EXPECT_EQ(times, schedule.due) << schedule.everyMs;
        EXPECT_EQ(lines, (QList<QByteArray>{"{\"a\":1}", "\t{\"b\":2} ", "{\"c\":3}"}));
    }
    EXPECT_TRUE(injectionSchedule(" \n\n\t", 100).isEmpty());
}

// The report comes right after arming, before any line is due; the levels line ends the run.
TEST(ChatServiceHookRuns, TheInjectionSaysHowManyRowsAndHowOftenBeforeTheyGoIn) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString chat = studio.scratch("chat.jsonl");
    QFile file(chat);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"orbisk_live\":\"channel.raid\",\"data\":{\"fromUsername\":\"ann\",\"viewers\":3}}\n \n"
               "{\"orbisk_live\":\"channel.follow\",\"data\":{\"username\":\"bo\"}}\n");
    file.close();
    const struct {
        QStringList arguments;
        const char* line;
    } cases[] = {
        {{"--chat-inject", chat, "--chat-inject-every", "250"}, "chat-inject: 2 rows, every 250 ms\n"},
        {{"--chat-inject", studio.scratch("missing.jsonl"), "--chat-inject-every", "often"},
         "chat-inject: 0 rows, every 0 ms\n"},
    };
    for (const auto& run : cases) {
        const StudioEnded ended = studio.run(run.arguments + QStringList{"--levels-after", "1"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(run.line)) << ended.output.toStdString();
    }
}

// The whole file goes in at once, and the line carries what the core made of it: the one message
// and not the line that isn't JSON. The window's picture ends the run.
TEST(ChatServiceHookRuns, AReplayIsInjectedWholeAndTheWindowPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString replay = studio.scratch("replay.jsonl");
    QFile file(replay);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"eid":0,"platform":"twitch","channel":"replayed","native_id":"m-1","ts":1,)"
               R"("kind":"message","parts":[],"text":"hello from the file","flags":)"
               R"({"first_message":false,"highlighted":false,"edited":false,"own":false},)"
               R"("state":{"t":"live"},"meta":null})"
               "\n\nnot json at all\n");
    file.close();
    const QString picture = studio.scratch("replay.png");
    const StudioEnded ended = studio.run({"--chat-replay", replay, "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("chat-replay: injected 1\n")) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
}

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
