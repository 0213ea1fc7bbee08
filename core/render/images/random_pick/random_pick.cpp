#include "render/images/random_pick/random_pick.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace tandra::render {
namespace {

uint64_t big_endian(const Uuid& id, size_t from) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) {
        v = v << 8 | id.bytes[from + i];
    }
    return v;
}

bool listed(std::span<const std::string> files, const std::string& file) {
    return std::ranges::find(files, file) != files.end();
}

}  // namespace

uint64_t pick_premix(uint64_t x) {
    uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z;
}

uint64_t pick_mix(uint64_t x) {
    const uint64_t z = pick_premix(x);
    return z ^ (z >> 31);
}

uint64_t pick_seed(int64_t t, const Uuid& source) {
    const uint64_t hi = big_endian(source, 0), lo = big_endian(source, 8);
    const uint64_t u = pick_premix(hi) ^ pick_premix(static_cast<uint64_t>(t));
    return pick_mix(lo ^ u ^ (u >> 31));
}

uint64_t second_pick_seed(uint64_t seed) {
    return pick_mix(seed ^ 0x6A09E667F3BCC909ull);
}

bool usable_picture_file(const std::string& entry) {
    if (entry.starts_with(memory_still_prefix)) {
        return true;
    }
    struct stat info {};
    // lstat: a link is no candidate, whatever it points at.
    return lstat(entry.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> random_file(std::span<const std::string> files,
                                       const std::optional<std::string>& current, uint64_t seed,
                                       const UsableFile& usable) {
    std::vector<const std::string*> candidates;
    for (const std::string& file : files) {
        if (usable(file)) {
            candidates.push_back(&file);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    const uint64_t n = candidates.size();
    if (n == 1) {
        return *candidates[0];
    }
    const uint64_t r = pick_mix(seed);
    uint64_t index = r % n;
    if (current) {
        for (uint64_t i = 0; i < n; ++i) {
            if (*candidates[i] == *current) {
                index = (i + 1 + r % (n - 1)) % n;  // never i
                break;
            }
        }
    }
    return *candidates[index];
}

std::optional<std::string> next_random_pick(RandomPickEntry& entry,
                                            std::span<const std::string> files, uint64_t seed,
                                            const UsableFile& usable) {
    if (entry.next && !files.empty() && listed(files, *entry.next) && usable(*entry.next)) {
        return entry.next;
    }
    entry.next = random_file(files, entry.current, seed, usable);
    return entry.next;
}

std::optional<std::string> RandomPickTable::pick(const Uuid& source,
                                                 std::span<const std::string> files,
                                                 int64_t now_ms) {
    const uint64_t seed = pick_seed(std::max<int64_t>(now_ms, 0), source);
    std::scoped_lock hold(lock_);
    RandomPickEntry& entry = entries_[source];
    std::optional<std::string> chosen;
    if (entry.shown) {
        if (entry.current && listed(files, *entry.current)) {
            return entry.current;
        }
        chosen = random_file(files, entry.current, seed, usable_);
        entry.current = chosen;
        entry.next.reset();
    } else {
        chosen = next_random_pick(entry, files, seed, usable_);
    }
    if (!chosen && !files.empty()) {
        return files.front();  // the loader reports it missing
    }
    return chosen;
}

void RandomPickTable::on_show(const Uuid& source, std::span<const std::string> files,
                              int64_t now_ms) {
    std::scoped_lock hold(lock_);
    RandomPickEntry& entry = entries_[source];
    // |now - picked at| < 1000 without overflowing.
    const bool recent =
        entry.picked &&
        (now_ms >= entry.picked_at
             ? static_cast<uint64_t>(now_ms) - static_cast<uint64_t>(entry.picked_at)
             : static_cast<uint64_t>(entry.picked_at) - static_cast<uint64_t>(now_ms)) < 1000;
    if (recent && entry.current && listed(files, *entry.current)) {
        entry.shown = true;
        return;
    }
    const uint64_t seed = pick_seed(now_ms, source);
    entry.current = next_random_pick(entry, files, seed, usable_);
    entry.picked = true;
    entry.picked_at = now_ms;
    entry.shown = true;
    entry.next.reset();
    (void)next_random_pick(entry, files, second_pick_seed(seed), usable_);
}

void RandomPickTable::on_hide(const Uuid& source) {
    std::scoped_lock hold(lock_);
    if (auto found = entries_.find(source); found != entries_.end()) {
        found->second.shown = false;
    }
}

std::optional<RandomPickEntry> RandomPickTable::entry(const Uuid& source) {
    std::scoped_lock hold(lock_);
    if (auto found = entries_.find(source); found != entries_.end()) {
        return found->second;
    }
    return std::nullopt;
}

RandomPickTable& random_pick_table() {
    static RandomPickTable table;
    return table;
}

}  // namespace tandra::render
