#pragma once
// Which processes the capture of an application, or of a rule over applications, follows: as
// the sorted keys of the processes of one snapshot.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio/application/launcher/shortcut_target.h"

#include "audio/application/identity.h"
#include "audio/application/processes/process_entry.h"
#include "audio/application/window_list.h"
#include "audio/application/wine_sound_match.h"

namespace tandra::audio {

// Belongs to no process: a capture given only this key captures nothing.
inline constexpr uint64_t no_process_key = std::numeric_limits<uint64_t>::max();

using ShortcutLookup = std::function<std::optional<ShortcutTarget>(const std::string&)>;

// A chosen desktop shortcut stands for the program it launches: the identity of its target (its
// executable without ".exe", its name), or, when the shortcut cannot be read, of the program its
// file name says. Other identities, and any with a bundle id, stay as they are. Without a lookup,
// the process-wide shortcut cache answers.
ApplicationIdentity resolve_shortcut_identity(const ApplicationIdentity& identity,
                                              const ShortcutLookup& lookup = {});

// The keys a rule selects: for Only the processes some identity names, for Except all others;
// never the studio's own processes, unreadable ones (key 0) or ones that make no usable identity.
// A Windows program under Wine that no process names is looked for by the names the system's
// sounds carry (asked at most once per call), and a Steam game chosen by its window class by the
// processes that own its windows (listed at most once per call); the way either was found is
// printed once.
std::vector<uint64_t> rule_matching_keys(const ApplicationRule& rule,
                                         const std::vector<ProcessEntry>& entries,
                                         const SoundNameSource& sound_names = {},
                                         const WindowListProvider& windows = {});

// The keys of the processes one identity names: by its executable, and for a Steam application
// id or a program under Wine also by the windows that carry its name.
std::vector<uint64_t> identity_process_keys(const ApplicationIdentity& identity,
                                            const std::vector<ProcessEntry>& entries,
                                            const std::vector<WindowRecord>& windows);

// The keys of the applications the given processes belong to, each application once and none
// that lies inside another's tree. Keys without an entry stay as they are.
std::vector<uint64_t> application_root_keys(const std::vector<uint64_t>& keys,
                                            const std::vector<ProcessEntry>& entries,
                                            uint32_t studio_pid, uint32_t studio_parent_pid,
                                            const std::vector<ApplicationIdentity>& identities);

// The roots of the process trees a rule's applications (and the other inputs' applications)
// run in, with the studio's own trees once anything matched; only `no_process_key` when
// nothing did.
std::vector<uint64_t> rule_process_keys(const std::vector<ApplicationIdentity>& identities,
                                        const std::vector<ProcessEntry>& entries,
                                        uint32_t studio_pid, uint32_t studio_parent_pid,
                                        const std::vector<ApplicationIdentity>& others,
                                        const std::vector<WindowRecord>& windows);

}  // namespace tandra::audio
