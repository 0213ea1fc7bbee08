#pragma once
// What the capture of one program takes: the processes its identity names and, for a program
// that a game launcher or compatibility layer started (Steam, Proton, Lutris, Wine, ...),
// everything that launcher runs, since such a program often plays its sound from a process
// beside the one that carries its name.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/application/processes/process_entry.h"

namespace tandra::audio {

struct OneProgramPlan {
    std::vector<uint64_t> keys;          // sorted, each once: what the capture takes
    std::vector<std::string> launchers;  // the launchers whose processes it takes, as named
};

// `matched`: the keys of the processes the program's identity names. A matched process's
// launcher is its nearest ancestor (within 64 parents) that names a game launcher by its name or
// executable; the launcher itself is not taken, only what runs below it. A launcher that started
// the studio is no launcher here, and the studio's own processes are never taken.
OneProgramPlan plan_one_program_capture(const std::vector<uint64_t>& matched,
                                        const std::vector<ProcessEntry>& entries,
                                        uint32_t studio_pid, uint32_t studio_parent_pid);

}  // namespace tandra::audio
