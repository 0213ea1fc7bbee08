#pragma once
// Runs one of the tests' Python peers and gives back what it printed.

#include <cstdio>
#include <memory>
#include <string>

namespace tandra::control::compat {

// Arguments are passed through the shell between single quotes (none may hold one).
inline std::string run_peer(const std::string& script, const std::string& arguments) {
    const std::string command = "/usr/bin/python3 " TANDRA_CONTROL_COMPAT_TESTS_DIR "/" + script +
                                " " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    while (pipe != nullptr) {
        const size_t got = fread(chunk, 1, sizeof chunk, pipe.get());
        if (got == 0) {
            break;
        }
        output.append(chunk, got);
    }
    return output;
}

inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

}  // namespace tandra::control::compat
