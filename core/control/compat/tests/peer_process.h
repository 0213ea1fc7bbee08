#pragma once
// Runs one of the tests' Python peers and gives back what it printed.

#include <string>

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

}  // namespace tandra::control::compat
