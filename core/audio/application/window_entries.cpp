#include "audio/application/window_entries.h"

#include <algorithm>

#include "audio/application/launcher/program_names.h"
#include "audio/application/application_match.h"
#include "audio/application/name_key.h"
#include "audio/application/processes/process_kinds.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

bool claims(const WindowClaimant& claimant, const WindowEntry& window) {
    const std::string_view display = trim_white_space(claimant.display);
    if (!display.empty() && equal_ignoring_ascii_case(trim_white_space(window.title), display)) {
        return true;
    }
    const std::string key = name_key(window.title);
    return !key.empty() &&
           (name_key(claimant.path) == key || name_key(executable_stem(claimant.path)) == key);
}

}  // namespace

const WindowEntry* first_unclaimed_entry(size_t& position, const std::vector<WindowEntry>& windows,
                                         const std::vector<WindowClaimant>& claimants) {
    while (position < windows.size()) {
        const WindowEntry& window = windows[position++];
        if (std::ranges::none_of(claimants,
                                 [&](const WindowClaimant& c) { return claims(c, window); })) {
            return &window;
        }
    }
    return nullptr;
}

std::vector<uint64_t> window_keys_by_title(std::string_view target,
                                           const std::vector<WindowEntry>& windows) {
    std::vector<uint64_t> keys;
    const std::string key = name_key(target);
    if (key.empty()) {
        return keys;
    }
    for (const WindowEntry& window : windows) {
        if (is_wine_loader(window.image_path) && name_key(window.title) == key) {
            keys.push_back(window.window_key);
        }
    }
    return keys;
}

std::vector<uint64_t> topmost_window_keys(const std::vector<uint64_t>& candidates,
                                          const std::vector<WindowEntry>& windows,
                                          const WindowProcessTable& table,
                                          const ProcessIdSet& claimed) {
    std::vector<uint64_t> kept;
    for (const uint64_t key : candidates) {
        const auto window = std::ranges::find(windows, key, &WindowEntry::window_key);
        if (window == windows.end() || window->process_id == 0 || window->parent_process_id == 0) {
            kept.push_back(key);
            continue;
        }
        const uint32_t start = window->process_id;
        uint32_t id = window->parent_process_id;
        std::vector<uint32_t> visited;
        bool came_round = false;
        while (true) {
            if (id == start) {
                came_round = true;
                break;
            }
            if (std::ranges::find(visited, id) != visited.end()) {
                break;
            }
            visited.push_back(id);
            const auto parent = table.find(id);
            if (parent == table.end()) {
                break;
            }
            id = parent->second->parent_process_id;
            if (id == 0) {
                break;
            }
        }
        const bool below_claimed = std::ranges::any_of(visited, [&](uint32_t ancestor) {
            return (!came_round || ancestor < start) && claimed.contains(ancestor);
        });
        if (!below_claimed) {
            kept.push_back(key);
        }
    }
    return kept;
}

std::vector<uint64_t> topmost_claimed_window_keys(const std::vector<WindowEntry>& windows,
                                                  const ProcessIdSet& claimed,
                                                  const WindowProcessTable& table) {
    std::vector<uint64_t> keys;
    if (claimed.empty()) {
        return keys;
    }
    for (const WindowEntry& window : windows) {
        if (!claimed.contains(window.process_id)) {
            continue;
        }
        std::vector<uint32_t> visited = {window.process_id};
        uint32_t id = window.parent_process_id;
        bool below_claimed = false;
        while (id != 0 && std::ranges::find(visited, id) == visited.end()) {
            if (claimed.contains(id)) {
                below_claimed = true;
                break;
            }
            visited.push_back(id);
            const auto parent = table.find(id);
            if (parent == table.end()) {
                break;
            }
            id = parent->second->parent_process_id;
        }
        if (!below_claimed) {
            keys.push_back(window.window_key);
        }
    }
    return keys;
}

std::vector<uint64_t> owned_window_keys(const std::vector<const WindowEntry*>& windows,
                                        const std::function<bool(const WindowEntry&)>& owned) {
    std::vector<uint64_t> keys;
    for (const WindowEntry* window : windows) {
        if (owned(*window)) {
            keys.push_back(window->window_key);
        }
    }
    return keys;
}

std::vector<uint64_t> rule_window_keys(
    const std::vector<WindowEntry>& windows,
    const std::function<bool(const WindowEntry&)>& a_rule_accepts, bool invert) {
    std::vector<uint64_t> keys;
    for (const WindowEntry& window : windows) {
        const bool product = window.product_name && !trim_white_space(*window.product_name).empty();
        if (window.window_key == 0 || trim_white_space(window.title).empty() ||
            (trim_white_space(window.image_path).empty() && !product)) {
            continue;
        }
        ProcessEntry process;
        process.path = window.image_path;
        process.bundle_id = window.product_name;
        if (is_studio_process(process)) {
            continue;
        }
        if (a_rule_accepts(window) != invert) {
            keys.push_back(window.window_key);
        }
    }
    return keys;
}

std::vector<uint32_t> volume_target_process_ids(std::string_view name,
                                                const std::vector<VolumeTarget>& targets) {
    std::vector<uint32_t> ids;
    for (const VolumeTarget& target : targets) {
        if (same_program(name, target.name)) {
            ids.push_back(target.process_id);
        }
    }
    return ids;
}

void drop_descendant_windows(std::vector<uint64_t>& keys,
                             const std::map<uint64_t, const WindowEntry*>& by_key,
                             const ProcessIdSet& descendants) {
    if (descendants.empty()) {
        return;
    }
    std::erase_if(keys, [&](uint64_t key) {
        const auto window = by_key.find(key);
        return window != by_key.end() && window->second->process_id != 0 &&
               descendants.contains(window->second->process_id);
    });
}

}  // namespace tandra::audio
