#pragma once
// The listed windows that stand for a chosen application, where the system lists windows with
// their process: which windows a name or a choice selects, and of a program that shows windows
// from several processes of one tree, only those of its top-most processes.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tandra::audio {

struct WindowEntry {
    std::string image_path;  // the owning process's executable
    std::string title;
    std::optional<std::string> product_name;
    uint64_t window_key = 0;  // not zero for a real window
    uint32_t process_id = 0;
    uint32_t parent_process_id = 0;
};

// A program that may claim a window: the text it is shown as and its executable's path.
struct WindowClaimant {
    std::string display;
    std::string path;
};

// A process to set the volume of, by the name it is listed under.
struct VolumeTarget {
    std::string name;
    uint32_t process_id = 0;
};

// Each process's parent, by any one of its windows.
using WindowProcessTable = std::unordered_map<uint32_t, const WindowEntry*>;
using ProcessIdSet = std::unordered_set<uint32_t>;

// The next window from `position` on that no claimant claims (its trimmed title equals a
// claimant's trimmed display text in any ASCII case, or its title's name key is the key of the
// claimant's path or of that path's stem); `position` moves past it. None at the end.
const WindowEntry* first_unclaimed_entry(size_t& position, const std::vector<WindowEntry>& windows,
                                         const std::vector<WindowClaimant>& claimants);

// The keys of the windows of Wine-hosted processes whose title has the target's name key; none
// for a target without one.
std::vector<uint64_t> window_keys_by_title(std::string_view target,
                                           const std::vector<WindowEntry>& windows);

// The candidates whose window's process has no claimed ancestor. A walk that comes back round
// to the window's own process does not count the ids at or above it.
std::vector<uint64_t> topmost_window_keys(const std::vector<uint64_t>& candidates,
                                          const std::vector<WindowEntry>& windows,
                                          const WindowProcessTable& table,
                                          const ProcessIdSet& claimed);

// The windows of claimed processes none of whose ancestors is claimed.
std::vector<uint64_t> topmost_claimed_window_keys(const std::vector<WindowEntry>& windows,
                                                  const ProcessIdSet& claimed,
                                                  const WindowProcessTable& table);

// The keys of the windows the caller's ownership test accepts, in order.
std::vector<uint64_t> owned_window_keys(const std::vector<const WindowEntry*>& windows,
                                        const std::function<bool(const WindowEntry&)>& owned);

// The real, titled windows of a program with a path or product name, never the studio's own,
// that some rule accepts (or, inverted, that none does). Unsorted, duplicates kept.
std::vector<uint64_t> rule_window_keys(
    const std::vector<WindowEntry>& windows,
    const std::function<bool(const WindowEntry&)>& a_rule_accepts, bool invert);

// The process ids of the targets that name the same program as `name`.
std::vector<uint32_t> volume_target_process_ids(std::string_view name,
                                                const std::vector<VolumeTarget>& targets);

// Removes every key whose window belongs to one of `descendants`; an empty set keeps all.
void drop_descendant_windows(std::vector<uint64_t>& keys,
                             const std::map<uint64_t, const WindowEntry*>& by_key,
                             const ProcessIdSet& descendants);

}  // namespace tandra::audio
