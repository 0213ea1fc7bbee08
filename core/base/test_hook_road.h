#pragma once
// The road to this machine's stand-ins that the test hooks give a client of the core: the
// authority that made the stand-ins' certificates (TANDRA_TEST_CA_FILE) and their host names'
// fixed answers (TANDRA_TEST_RESOLVE, "host:port:127.0.0.1" entries, comma-separated). Every
// client that takes it reads it here, so none reaches a stand-in another one can't.

#include <optional>
#include <string>
#include <vector>

namespace tandra {

struct TestHookRoad {
    std::string ca_file;
    std::vector<std::string> resolve;
};

// Only while the hooks are on, with both variables set and every answer naming 127.0.0.1; none
// otherwise, and the client keeps the system's road.
std::optional<TestHookRoad> test_hook_road();

}  // namespace tandra
