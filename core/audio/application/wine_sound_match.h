#pragma once
// Finding a Windows program that runs under Wine by the name Wine gives its sound: a chosen
// "game.exe" whose process shows only as a Wine loader is heard through the product name its
// sound carries, or, when its sound says nothing, as the only Proton game playing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/identity.h"
#include "audio/application/processes/process_entry.h"

namespace tandra::audio {

// One sound the system lists: the executable that plays it and the product name it carries.
struct SoundNamePair {
    std::string executable;
    std::string product;
};

// Lists the system's sounds when asked; may be empty (no such list on this system).
using SoundNameSource = std::function<std::vector<SoundNamePair>()>;

// The keys matched and the line that says how, to be printed once per text.
struct WineMatch {
    std::vector<uint64_t> keys;
    std::optional<std::string> line;
    friend bool operator==(const WineMatch&, const WineMatch&) = default;
};

// The processes that may be a program under Wine: a Wine loader, or a bare ".exe" path; never
// the studio. In list order.
std::vector<const ProcessEntry*> wine_hosted(const std::vector<ProcessEntry>& processes);

// Whether the Wine stage applies: no bundle id, and a bare ".exe" name that is no Wine loader.
bool wine_stage_applies(const ApplicationIdentity& identity);

// The Wine-hosted processes (under a Wine loader, or with a bare ".exe" path; never the studio)
// that the identity names: by their name's key, else by the product name its sound carries, else
// as the only Proton game playing.
WineMatch wine_stage_keys(const ApplicationIdentity& identity,
                          const std::vector<ProcessEntry>& processes,
                          const std::vector<SoundNamePair>& sounds);

// The Wine-hosted processes no other sound claims, when they all carry one name that is not a
// bare ".exe" name. `own_executable`, from the Wine stage, leaves that program's sounds out of
// the others; `reason` ends the line.
WineMatch match_only_proton_game(std::string_view game, const std::vector<ProcessEntry>& processes,
                                 const std::vector<SoundNamePair>& sounds,
                                 std::optional<std::string_view> own_executable,
                                 std::string_view reason);

// Writes the match's line to standard error unless the same line was the last one written for
// `subject` (the chosen executable or Steam class), process-wide.
void print_wine_match_once(std::string_view subject, const std::string& line);

}  // namespace tandra::audio
