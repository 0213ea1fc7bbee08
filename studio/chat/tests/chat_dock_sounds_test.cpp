// Message sounds from the live chat: a new author's message sounds, the snapshot's never do.

#include <QJsonArray>

#include "chat/chat_model.h"
#include "chat/sounds/chat_sound_player.h"
#include "chat/tests/dock_fixture.h"

using namespace tandra::chat;
using namespace tandra::chat::testing;
using tandra::testing_support::eventually;

namespace {

QJsonObject say(qint64 eid, const char* login) {
    return {{"eid", double(eid)},
            {"kind", "message"},
            {"platform", "twitch"},
            {"text", "hello"},
            {"author", QJsonObject{{"id", login}, {"login", login}}}};
}

}  // namespace

TEST_F(DockTest, OnlyNewAuthorsOfTheLiveChatSound) {
    QSettings().setValue("chat/sounds/on", true);
    QSettings().setValue("chat/sounds/quietSecs", 0);
    auto dock = open({{"rows", QJsonArray{say(1, "old")}}});
    QList<float> gains;
    qsizetype frames = 0;
    dock->setSoundPlayer(new ChatSoundPlayer(
        [&](const QVector<float>& samples, float gain) {
            gains.append(gain);
            frames = samples.size() / 2;
            return true;
        },
        dock.get()));
    fake.queue("core_chat_changes",
               json({{"seq", 2},
                     {"deltas", QJsonArray{QJsonObject{{"t", "row"}, {"row", say(2, "old")}},
                                           QJsonObject{{"t", "row"}, {"row", say(3, "new")}}}}}));
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 3; }));
    // The welcome sound of the new author, at the stored volume.
    ASSERT_EQ(gains, QList<float>{chatSoundGain(70)});
    EXPECT_EQ(frames, 700 * 48);
}
