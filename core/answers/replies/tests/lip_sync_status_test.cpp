#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "answers/replies/lip_sync_status.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::compact;

TEST(LipSyncStatus, WritesNullForAbsentTextsAndLevelsThatAreNotFinite) {
    PairingStatus status;
    status.id = "p1";
    status.name = "Mic to avatar";
    status.state = LipSyncState::no_source;
    status.heard.level_db = -std::numeric_limits<float>::infinity();
    status.heard.f2 = std::numeric_limits<float>::quiet_NaN();
    status.mouth = {0.5f, 0, std::numeric_limits<float>::infinity(), 1, 0.1f};
    EXPECT_EQ(compact(pairing_statuses_to_json({status})),
              R"([{"enabled":false,"error":null,"heard":{"f1":0.0,"f2":null,"level_db":null,)"
              R"("open":false,"voiced":false},"id":"p1","mouth":[0.5,0.0,null,1.0,)"
              R"(0.10000000149011612],"name":"Mic to avatar","packets":0,"send_errors":0,)"
              R"("source":null,"state":"no_source","target":null}])");
    status.enabled = true;
    status.state = LipSyncState::unknown_host;
    status.source = "Mic";
    status.target = "127.0.0.1:39539";
    status.heard = {-12.5f, true, true, 700, 1200};
    status.mouth = {};
    status.packets = 18446744073709551615u;
    status.send_errors = 3;
    status.error = "host not found";
    EXPECT_EQ(compact(pairing_statuses_to_json({status})),
              R"([{"enabled":true,"error":"host not found","heard":{"f1":700.0,"f2":1200.0,)"
              R"("level_db":-12.5,"open":true,"voiced":true},"id":"p1",)"
              R"("mouth":[0.0,0.0,0.0,0.0,0.0],"name":"Mic to avatar",)"
              R"("packets":18446744073709551615,"send_errors":3,"source":"Mic",)"
              R"("state":"unknown_host","target":"127.0.0.1:39539"}])");
}

TEST(LipSyncStatus, SourceChoicesAreIdAndName) {
    EXPECT_EQ(compact(source_choices_to_json({{"a", "Mic"}, {"b", "Desk"}})),
              R"([{"id":"a","name":"Mic"},{"id":"b","name":"Desk"}])");
    EXPECT_EQ(compact(source_choices_to_json({})), "[]");
}

}  // namespace
}  // namespace tandra
