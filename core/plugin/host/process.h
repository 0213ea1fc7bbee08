#pragma once
// A plug-in host process: its start, its exit and its end.
//
// Every host is started by one long-lived thread of the studio, "tandra-plugin-spawn". A host
// asks the system for a death signal when its parent goes (PR_SET_PDEATHSIG), and the system
// sends that signal when the *thread* that started it ends, not the process: a host started by
// a supervision thread, which ends when its plug-in is removed or restarted, would be killed at
// that moment. The spawner thread lives as long as the studio, so the signal means what it says.
// Besides, a host ends when its socket reaches end of file.
//
// Waits and signals go through a pidfd, which never reaches a later process given the same id.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin::host {

inline constexpr const char* host_program_name = "tandra-plugin-host";

struct HostProcess {
    pid_t pid = 0;
    UniqueFd pidfd;
    std::optional<int> status;  // once reaped: the wait status
};

struct StartedHostProcess {
    HostProcess process;
    UniqueFd socket;  // the studio's end; it passes credentials
};

// Why a start failed: the socket pair (a failed run) or the program (the plug-in is disabled).
struct StartError {
    bool socket = false;
    std::string message;  // the system's text
};

// Starts `program` on the spawner thread with "--connect", "fd:3" and `arguments`, its end of a
// new socket pair as descriptor 3, standard input on /dev/null, standard output and error
// inherited, and no other descriptor of the studio; `environment` ("NAME=value") is added to
// the studio's own. The host's oom_score_adj is raised to host_oom_score_adj before it is
// handed on (before it can load any plug-in).
std::expected<StartedHostProcess, StartError> spawn_host(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         const std::vector<std::string>& environment);

// The out-of-memory score adjustment every host is given: the system's out-of-memory killer
// takes a host before any other program (among hosts, the largest).
inline constexpr int host_oom_score_adj = 1000;

// The host's private memory in bytes, what its own allocations take: its resident pages less
// those it shares (files, and the rings and frame slots of the studio). None once it is gone.
// The id must be a host's that is not reaped yet.
std::optional<uint64_t> host_private_memory(pid_t host);

// Waits up to `limit` for the process to end: its wait status when it ended, else none.
std::optional<int> wait_host_exit(HostProcess& process, std::chrono::milliseconds limit);

// SIGKILL through the pidfd, then a wait without limit; failures are ignored.
void kill_host(HostProcess& process);

// "exit code: N" for a process that exited, "signal N" for one a signal ended.
std::string exit_status_text(int status);

// Where the host program is looked for, in this order: the variable's value, unchanged; beside
// the running program; beside the core library; "../lib/tandra-studio" from the running program.
struct HostSearch {
    std::optional<std::string> variable;  // TANDRA_PLUGIN_HOST
    std::optional<std::filesystem::path> program;
    std::optional<std::filesystem::path> core_library;
};
std::optional<std::filesystem::path> find_plugin_host(const HostSearch& search);
// The search of this process: its environment, /proc/self/exe and the library holding the core.
HostSearch this_process_host_search();

}  // namespace tandra::plugin::host
