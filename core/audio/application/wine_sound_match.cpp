#include "audio/application/wine_sound_match.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "audio/application/application_label.h"
#include "audio/application/application_match.h"
#include "audio/application/name_key.h"
#include "audio/application/processes/process_kinds.h"
#include "audio/application/window_entries.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

std::vector<const ProcessEntry*> wine_hosted(const std::vector<ProcessEntry>& processes) {
    std::vector<const ProcessEntry*> hosted;
    for (const ProcessEntry& process : processes) {
        const ApplicationIdentity view{process.path, process.bundle_id, process.name};
        if (process.key == 0 || !identity_is_usable(view)) {
            continue;
        }
        if ((is_wine_loader(process.path) || is_bare_executable_name(process.path)) &&
            !is_studio_process(process)) {
            hosted.push_back(&process);
        }
    }
    return hosted;
}

bool wine_stage_applies(const ApplicationIdentity& identity) {
    if (identity.bundle_id && !trim_white_space(*identity.bundle_id).empty()) {
        return false;
    }
    return is_bare_executable_name(identity.executable) && !is_wine_loader(identity.executable);
}

WineMatch wine_stage_keys(const ApplicationIdentity& identity,
                          const std::vector<ProcessEntry>& processes,
                          const std::vector<SoundNamePair>& sounds) {
    const std::string_view executable = trim_white_space(identity.executable);
    const std::vector<const ProcessEntry*> hosted = wine_hosted(processes);
    const std::string key = name_key(executable);
    const std::string stem_key = name_key(executable_stem(executable));
    WineMatch by_name;
    for (const ProcessEntry* process : hosted) {
        const std::string name = name_key(process->name);
        if (is_wine_loader(process->path) && !name.empty() && (name == key || name == stem_key)) {
            by_name.keys.push_back(process->key);
        }
    }
    const auto pair = std::ranges::find_if(sounds, [&](const SoundNamePair& sound) {
        return equal_ignoring_ascii_case(trim_white_space(sound.executable), executable);
    });
    if (pair == sounds.end() || !by_name.keys.empty()) {
        return by_name;
    }
    const std::string_view product = trim_white_space(pair->product);
    if (product.empty()) {
        return match_only_proton_game(executable, processes, sounds, executable,
                                      "its layer didn't say its ProductName");
    }
    WineMatch by_product;
    for (const ProcessEntry* process : hosted) {
        if (is_wine_loader(process->path) &&
            equal_ignoring_ascii_case(trim_white_space(process->name), product)) {
            by_product.keys.push_back(process->key);
        }
    }
    if (!by_product.keys.empty()) {
        by_product.line = "audio: " + std::string(executable) + " is heard by its ProductName \"" +
                          std::string(product) + "\" (Wine names its sound that)";
    }
    return by_product;
}

WineMatch match_only_proton_game(std::string_view game, const std::vector<ProcessEntry>& processes,
                                 const std::vector<SoundNamePair>& sounds,
                                 std::optional<std::string_view> own_executable,
                                 std::string_view reason) {
    std::vector<WindowClaimant> others;
    for (const SoundNamePair& sound : sounds) {
        if (own_executable && equal_ignoring_ascii_case(trim_white_space(sound.executable),
                                                        trim_white_space(*own_executable))) {
            continue;
        }
        others.push_back(WindowClaimant{sound.product, sound.executable});
    }
    // The processes stand as windows named by their process name, so the claim rules are one.
    std::vector<WindowEntry> named;
    std::vector<const ProcessEntry*> hosted = wine_hosted(processes);
    for (const ProcessEntry* process : hosted) {
        WindowEntry entry;
        entry.title = process->name;
        entry.window_key = process->key;
        named.push_back(std::move(entry));
    }
    std::vector<const WindowEntry*> unclaimed;
    size_t position = 0;
    while (const WindowEntry* entry = first_unclaimed_entry(position, named, others)) {
        unclaimed.push_back(entry);
    }
    WineMatch match;
    if (unclaimed.empty()) {
        return match;
    }
    const std::string key = name_key(unclaimed.front()->title);
    const bool one_name = !key.empty() && std::ranges::all_of(unclaimed, [&](const WindowEntry* e) {
        return name_key(e->title) == key && !is_bare_executable_name(e->title);
    });
    if (!one_name) {
        return match;
    }
    for (const WindowEntry* entry : unclaimed) {
        match.keys.push_back(entry->window_key);
    }
    match.line = "audio: " + std::string(game) + " is heard as \"" +
                 std::string(trim_white_space(unclaimed.front()->title)) +
                 "\", matched by being the only Proton game playing (" + std::string(reason) + ")";
    return match;
}

void print_wine_match_once(std::string_view subject, const std::string& line) {
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> last;
    {
        std::lock_guard guard(mutex);
        auto [it, added] = last.try_emplace(std::string(subject), line);
        if (!added) {
            if (it->second == line) {
                return;
            }
            it->second = line;
        }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace tandra::audio
