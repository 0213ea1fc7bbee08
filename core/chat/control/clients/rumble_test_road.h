#pragma once
// Only while the test hooks are on: the Rumble poll sent to a stand-in on this machine that
// answers as rumble.com. TANDRA_TEST_RUMBLE_PORT names its port on 127.0.0.1 and
// TANDRA_TEST_CA_FILE the authority that made its certificate; with the hooks off, or either
// missing or unusable, the address and the road stay as they are.

#include <string>

#include "chat/workers/api_call.h"

namespace tandra::chat {

void aim_rumble_at_test_stand_in(std::string& address, ApiRoad& road);

}  // namespace tandra::chat
