#pragma once
// The Owncast stand-in of these tests (owncast_stand_in.py), one per test program, started by
// the first test that needs it so that a stand-in that cannot start fails that test.

#include <unistd.h>

#include "json/text_reader.h"
#include "testing/python_stand_in.h"

namespace tandra::chat::testing {

inline tandra::testing::PythonStandIn& owncast_stand_in() {
    static tandra::testing::PythonStandIn server(
        TANDRA_OWNCAST_TESTS_DIR "/owncast_stand_in.py",
        std::filesystem::temp_directory_path() /
            ("tandra-owncast-test-" + std::to_string(getpid())));
    return server;
}

inline std::string owncast_origin() {
    return "http://127.0.0.1:" + std::to_string(owncast_stand_in().port());
}

// The lines of one of the stand-in's logs, each a JSON object.
inline std::vector<json::Value> owncast_log(const std::string& name) {
    std::vector<json::Value> entries;
    for (const std::string& line : owncast_stand_in().lines(name)) {
        entries.push_back(json::parse_json_value(line).value());
    }
    return entries;
}

inline std::string member(const json::Value& entry, std::string_view name) {
    const json::Value* value = entry.find(name);
    return value != nullptr && value->is_string() ? *value->if_string() : std::string();
}

// Clears the stand-in's logs and control files between tests.
inline void reset_owncast_stand_in() {
    for (const char* name : {"requests.log", "received.log", "sockets.log", "pings.log",
                             "register.json", "register-hold", "refused", "routes.json",
                             "no-pongs", "push.txt", "close"}) {
        std::filesystem::remove(owncast_stand_in().folder() / name);
    }
}

}  // namespace tandra::chat::testing
