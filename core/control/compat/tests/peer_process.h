#pragma once
// Runs one of the tests' peers (the Python ones, and obs-websocket-js under node) and gives back
// what it printed.

#include <cstdint>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "testing/loopback_peer.h"

namespace tandra::control::compat {

// Arguments are passed through the shell between single quotes (none may hold one).
inline std::string run_peer(const std::string& script, const std::string& arguments) {
    const std::string command = "/usr/bin/python3 " TANDRA_CONTROL_COMPAT_TESTS_DIR "/" + script +
                                " " + arguments + " 2>&1";
    return tandra::testing::command_output(command);
}

inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// What obs-websocket-js printed against the compatibility port, a line of JSON each (a line that
// is not JSON kept as its text). Its file needs TANDRA_OBS_WEBSOCKET_JS_MODULES defined.
inline std::vector<json::Value> run_obs_js(uint16_t port, const std::string& encoding) {
    const std::string output = tandra::testing::command_output(
        "/usr/bin/node " TANDRA_CONTROL_COMPAT_TESTS_DIR "/obs_js_peer.js " TANDRA_OBS_WEBSOCKET_JS_MODULES
        " ws://127.0.0.1:" + std::to_string(port) + " supersecret " + encoding + " 2>&1");
    std::vector<json::Value> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        auto value = json::parse_json_value(line);
        lines.push_back(value ? std::move(*value) : json::Value(line));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

}  // namespace tandra::control::compat
