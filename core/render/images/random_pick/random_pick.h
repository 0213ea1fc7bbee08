#pragma once
// The random pick of picture sources: per source, the file shown now and the one chosen ahead
// for the next showing (so it can be loaded before it is shown), never the one just shown when
// there is another, and the same pick when the source comes back within a second of it. A file
// is a candidate when it is usable: a "tandra-still:" name (`memory_still_prefix`) (a still kept in memory) or a regular
// file (not a folder, not a link).
//
// The caller hands in the source's candidate list (its "file" then its "files", folders
// expanded, each entry once).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "base/uuid.h"
#include "render/images/stills/missing_pictures.h"

namespace tandra::render {

// SplitMix64's mixing steps.
uint64_t pick_premix(uint64_t x);
uint64_t pick_mix(uint64_t x);
// The seed of a pick at Unix time `t` (milliseconds) for a source.
uint64_t pick_seed(int64_t t, const Uuid& source);
// The seed of the pick made right after it (the file chosen ahead).
uint64_t second_pick_seed(uint64_t seed);

using UsableFile = std::function<bool(const std::string& entry)>;
// Stills, and paths whose metadata says a regular file.
bool usable_picture_file(const std::string& entry);

// A usable entry chosen by the seed, never `current` when another is usable.
std::optional<std::string> random_file(std::span<const std::string> files,
                                       const std::optional<std::string>& current, uint64_t seed,
                                       const UsableFile& usable = usable_picture_file);

struct RandomPickEntry {
    bool picked = false;
    int64_t picked_at = 0;
    std::optional<std::string> current;
    std::optional<std::string> next;
    bool shown = false;
};

// The file chosen ahead while it is still listed and usable, else a new one stored as it.
std::optional<std::string> next_random_pick(RandomPickEntry& entry,
                                            std::span<const std::string> files, uint64_t seed,
                                            const UsableFile& usable = usable_picture_file);

// The per-process table; entries are never removed.
class RandomPickTable {
  public:
    explicit RandomPickTable(UsableFile usable = usable_picture_file)
        : usable_(std::move(usable)) {}

    // The file a random-pick source shows (when shown) or will show next (when not), at
    // wall-clock `now_ms`; the first listed entry when none is usable.
    std::optional<std::string> pick(const Uuid& source, std::span<const std::string> files,
                                    int64_t now_ms);
    void on_show(const Uuid& source, std::span<const std::string> files, int64_t now_ms);
    void on_hide(const Uuid& source);
    std::optional<RandomPickEntry> entry(const Uuid& source);

  private:
    std::mutex lock_;
    std::map<Uuid, RandomPickEntry> entries_;
    UsableFile usable_;
};

RandomPickTable& random_pick_table();

}  // namespace tandra::render
