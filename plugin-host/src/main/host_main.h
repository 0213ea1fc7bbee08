#pragma once
// tandra-plugin-host's spine: its command line, the connection the studio handed it, the
// version handshake, its six threads (the reader it becomes, writer, control, render, audio and
// heartbeat), the routing of every message from the studio, and its shutdown.
//
//     tandra-plugin-host --connect fd:3 --plugin <id>
//     tandra-plugin-host --version
//
// The address names a descriptor the studio gave the process (its end of a socket pair); a
// socket path is never taken, since any local user could answer there first.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "plugin/protocol/messages.h"

namespace tandra::plugin_host {

inline constexpr const char* host_version = "0.1.0";
inline constexpr const char* usage_text =
    "usage: tandra-plugin-host --connect <address> --plugin <id>";

struct CommandLine {
    enum class Action { run, version, usage };
    Action action = Action::usage;
    std::string address;
};
// The arguments after the program's name.
CommandLine read_command_line(std::span<const std::string_view> arguments);
std::string version_banner();

// The descriptor an address names ("fd:N", open in this process).
Result<int> connect_address(std::string_view address);

// The refusal sentence of a Hello this host can't speak, or nothing.
std::optional<std::string> hello_refusal(const plugin::protocol::Hello& hello);

// Runs the host; returns the process's exit code when it ends before its threads run.
int host_main(int argc, char** argv);

}  // namespace tandra::plugin_host
