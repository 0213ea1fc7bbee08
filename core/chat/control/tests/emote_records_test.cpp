// The emote records the pickers' collections answer, one form for every platform: the code
// shown as the name too, the text inserted, the emote's id, source and platform, whether it
// moves, and its picture at twice the base size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/control/links/emote_lists.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

TEST(EmoteRecords, EveryPlatformsRecordHasItsMembersWithTheCodeAsItsName) {
    KickEmoteGroup group;
    group.name = "channel";
    group.from_slug = true;
    group.emotes = {KickEmote{"37226", "KEKW", false}};
    const std::vector<KickEmoteList> kick = kick_collection_lists({group});
    ASSERT_EQ(kick.size(), 1u);
    ASSERT_EQ(kick[0].emotes.size(), 1u);
    const json::Array owncast = owncast_collection_entries({{"party", "https://o.test/party.gif"}});
    ASSERT_EQ(owncast.size(), 1u);
    EXPECT_EQ(json::to_compact_text(owncast[0]),
              R"({"animated":false,"assetVariants":{"static2x":"https://o.test/party.gif"},)"
              R"("code":"party","displayName":"party","id":"party","insert":"party",)"
              R"("platform":"owncast","source":"owncast"})");
    // Kick's record carries the same members, its name its code.
    const json::Value& kekw = kick[0].emotes[0];
    for (const char* member : {"animated", "assetVariants", "code", "displayName", "id", "insert",
                               "platform", "source"}) {
        EXPECT_NE(kekw.find(member), nullptr) << member;
    }
    EXPECT_EQ(*kekw.find("displayName"), *kekw.find("code"));
    EXPECT_EQ(*kekw.find("platform"), json::Value("kick"));
}

}  // namespace
}  // namespace tandra::chat
