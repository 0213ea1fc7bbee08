// The "--emote-picker" hook: the test login read from its file, and the picker opened through the
// chat dock's Emotes button under an X server and pictured on its own, with no login to sign in.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "selftest/hooks/chat/emote_picker_hook.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(TestCredentials, TheFirstTwoLinesTrimmedOrNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* text;  // null: no file
        QStringList login;
    } cases[] = {
        {"  tess \n\tsecret-password  \nmore\n", {"tess", "secret-password"}},
        {"tess\r\nsecret\r\n", {"tess", "secret"}},
        {"tess\n\n", {"tess", ""}},
        {"tess\n", {}},
        {"", {}},
        {nullptr, {}},
    };
    int made = 0;
    for (const auto& file : cases) {
        const QString path = folder.filePath(QStringLiteral("login-%1").arg(++made));
        if (file.text != nullptr) {
            ASSERT_TRUE(testing::writeFile(path, file.text));
        }
        EXPECT_EQ(testCredentials(path), file.login) << (file.text != nullptr ? file.text : "(no file)");
    }
    EXPECT_EQ(testCredentials(QString()), QStringList());
}

TEST(EmotePickerHookRuns, TheEmotesButtonOpensThePickerThatIsPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch("no-such-login"));
    const QString picture = studio.scratch("emotes.png");
    const StudioEnded ended = studio.run({"--emote-picker", "--snapshot", picture}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    EXPECT_LT(written.width(), 800) << "the picker, not the window";
}

}  // namespace
}  // namespace tandra::selftest
