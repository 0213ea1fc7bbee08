// Which chat hook a picture run arms, by the program's own registry: the Rumble and Owncast
// checks play a replay themselves, so the replay's own steps don't arm beside them; the values of
// the chat hooks' options are never taken for a collection folder.

#include <gtest/gtest.h>

#include "selftest/registry.h"

namespace tandra::selftest {
namespace {

QStringList pictureRowsArmed(const QStringList& arguments) {
    QStringList names;
    for (const HookRow* row : chosen(registry(), arguments)) {
        if (row->run == RunKind::Picture) {
            names.append(row->name);
        }
    }
    return names;
}

TEST(ChatRowsChoice, AChatServiceCheckPlaysTheReplayInsteadOfTheReplaysOwnSteps) {
    const struct {
        QStringList arguments;
        QStringList armed;
    } cases[] = {
        {{"studio", "--chat-replay", "r.jsonl", "--rumble-test", "key", "--snapshot", "p.png"}, {"--rumble-test"}},
        {{"studio", "--chat-replay", "r.jsonl", "--owncast-test", "http://127.0.0.1:1", "--snapshot", "p.png"},
         {"--owncast-test"}},
        {{"studio", "--chat-replay", "r.jsonl", "--chat-menu", "hi", "--chat-bench", "2", "--snapshot", "p.png"},
         {"--chat-replay"}},
        {{"studio", "--emote-picker", "--snapshot", "p.png"}, {"--emote-picker"}},
        // Without a picture path the replay's group is not run at all.
        {{"studio", "--chat-replay", "r.jsonl", "--chat-simulate", "5"}, {}},
    };
    for (const auto& run : cases) {
        EXPECT_EQ(pictureRowsArmed(run.arguments), run.armed) << run.arguments.join(' ').toStdString();
    }
}

TEST(ChatRowsChoice, TheChatOptionsValuesStayOutOfTheArgumentsOnTheirOwn) {
    const QStringList arguments{"studio",         "--chat-replay",  "r.jsonl",     "--chat-menu", "hi chat",
                                "--chat-menu-pick", "Ban",          "--chat-tab",  "twitch",      "--picker-tab",
                                "kick",           "--emote-search", "smile",       "--picker-section", "recent",
                                "--emote-hover",  "2",              "--rail-hover", "1",          "--chat-late",
                                "late.jsonl",     "--chat-bench",   "3",           "--chat-simulate", "4",
                                "--owncast-test", "http://127.0.0.1:1", "folder"};
    EXPECT_EQ(argumentsOnTheirOwn(arguments), (QStringList{"studio", "folder"}));
}

}  // namespace
}  // namespace tandra::selftest
