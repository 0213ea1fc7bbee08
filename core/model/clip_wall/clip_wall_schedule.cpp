#include "model/clip_wall/clip_wall_schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/unicode.h"
#include "model/neon/neon_random.h"

namespace tandra {

namespace {

constexpr double cross_fade_ms = 800.0;
constexpr double infinite = std::numeric_limits<double>::infinity();

// (v >> 11) * 2^-53.
double unit(uint64_t v) {
    return neon::unit(v);
}

int64_t floor_mod(int64_t a, int64_t b) {
    const int64_t m = std::max<int64_t>(b, 1);
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// A double epoch or slot number as an integer; far-off values are clamped, never overflowed.
int64_t to_count(double v) {
    constexpr double limit = 0x1p62;
    if (!(v > -limit)) {
        return v != v ? 0 : static_cast<int64_t>(-limit);
    }
    return static_cast<int64_t>(std::min(v, limit));
}

std::string forward_slashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The largest stride from 2 to d/2 + 1 sharing no divisor with d, else 1.
uint64_t stride_for(uint64_t d) {
    for (uint64_t s = d / 2 + 1; s >= 2; --s) {
        if (std::gcd(s, d) == 1) {
            return s;
        }
    }
    return 1;
}

// A tile's own fraction of the unit interval, six digits, from one of its keys.
double tile_fraction(uint64_t tile, uint64_t factor, uint64_t seed) {
    return static_cast<double>(splitmix((tile * factor) ^ seed) % 1000000) / 1000000.0;
}

// Everything one tile's schedule needs, worked out once per call.
class Schedule {
  public:
    Schedule(const ClipWallSettings& s, const WallGrid& grid, uint32_t tile, const ClipSplit& split)
        : s_(s), grid_(grid), split_(split), tile_(tile), d_(split.regular.size()) {
        const uint64_t cols = std::max(grid.cols, 1u);
        uint64_t k = uint64_t{tile} - 1;
        if (d_ >= 2 && cols >= d_ && cols % d_ == 0) {
            k += (uint64_t{tile} - 1) / cols;
        }
        base_ = k % d_;
        stride_ = stride_for(d_);
        automatic_ = s.reshuffle_s > 0.0;
        period_ = 1000.0 * s.reshuffle_s;
        presses_ = s.state.reshuffles;
        if (automatic_) {
            phase_ = tile_fraction(tile, 0x9E3779B9ull, s.seed) * period_;
        }
        jitter_ = jitter_of(tile);
        if (!split.rare.empty()) {
            plan_rare();
        }
    }

    std::optional<TileClip> answer(int64_t now_ms) const {
        const double now = static_cast<double>(now_ms);
        int64_t epoch = 0;
        double t_auto = infinite;
        if (automatic_) {
            epoch = to_count(std::floor((now + phase_) / period_));
            t_auto = now + phase_ - static_cast<double>(epoch) * period_;
        }
        int64_t count = 0;
        double t_manual = infinite;
        if (presses_ > 0) {
            const double flip = static_cast<double>(s_.state.reshuffle_at_ms) + jitter_;
            if (now < flip) {
                count = int64_t{presses_} - 1;
            } else {
                count = presses_;
                t_manual = now - flip;
            }
        }
        if (!automatic_ && presses_ == 0) {
            return TileClip{split_.regular[base_], std::nullopt, 0.0f};
        }
        TileClip out{clip(epoch, count), std::nullopt, 0.0f};
        size_t previous = 0;
        double t = 0;
        if (t_auto <= t_manual) {
            previous = clip(epoch - 1, count);
            t = t_auto;
        } else {
            previous = clip(epoch, count - 1);
            t = t_manual;
        }
        if (t < cross_fade_ms && previous != out.clip) {
            out.previous = previous;
            out.previous_weight = static_cast<float>(1.0 - smootherstep(t / cross_fade_ms));
        }
        return out;
    }

  private:
    double jitter_of(uint64_t tile) const {
        return tile_fraction(tile, 0x517CC1B727220Aull, s_.seed) * 700.0;
    }

    size_t regular_clip(int64_t epoch, int64_t count) const {
        // (e + c) mod d without overflow: each part reduced first.
        const uint64_t d = d_;
        const uint64_t turn = (static_cast<uint64_t>(floor_mod(epoch, static_cast<int64_t>(d))) +
                               static_cast<uint64_t>(floor_mod(count, static_cast<int64_t>(d)))) %
                              d;
        const auto step =
            static_cast<uint64_t>((static_cast<unsigned __int128>(stride_ % d) * turn) % d);
        return split_.regular[(base_ + step) % d];
    }

    size_t clip(int64_t epoch, int64_t count) const {
        if (const std::optional<size_t> rare = rare_clip(epoch, count)) {
            return *rare;
        }
        return regular_clip(epoch, count);
    }

    void plan_rare() {
        const uint64_t r = split_.rare.size();
        if (automatic_) {
            slot_len_ = 2.0 * period_ + cross_fade_ms;
            const double needed = std::ceil(s_.rare_gap_s * 1000.0 / slot_len_) + 1.0;
            cycle_ = std::max<uint64_t>({static_cast<uint64_t>(needed), r, 1});
            step_ = 1;
        } else {
            cycle_ = std::max<uint64_t>(2 * r, 2);
            step_ = 2;
        }
        const double pattern = static_cast<double>(grid_.cols) * static_cast<double>(grid_.rows);
        const double fill = std::max((1.0 - 0.75 * s_.big_share) * pattern, 1.0);
        const double scale = automatic_ ? slot_len_ / period_ : 1.0;
        chance_.clear();
        for (const RareClip& rare : split_.rare) {
            chance_.push_back(std::min(rare.relative * fill / static_cast<double>(d_) *
                                           static_cast<double>(cycle_) * scale,
                                       1.0));
        }
        const auto slots = static_cast<int64_t>(std::max<uint64_t>(cycle_ / step_, 1));
        const auto rotation = static_cast<int64_t>(splitmix(s_.seed ^ 0x3C6EF372FE94F82Bull) %
                                                   static_cast<uint64_t>(slots));
        owned_ = spread_slots(slots, static_cast<int64_t>(r), rotation, static_cast<int64_t>(step_),
                              0, static_cast<int64_t>(r) - 1);
        if (automatic_) {
            slot_phase_ = unit(splitmix(s_.seed ^ 0x7A3D51C2E8F09B64ull)) * slot_len_;
        }
    }

    // The rare clip slot q shows, with the tile it shows in, when its roll passes.
    std::optional<std::pair<size_t, uint32_t>> slot_showing(int64_t q) const {
        const int64_t in_cycle = floor_mod(q, static_cast<int64_t>(cycle_));
        const auto owner = std::find(owned_.begin(), owned_.end(), in_cycle);
        if (owner == owned_.end()) {
            return std::nullopt;
        }
        const size_t i = static_cast<size_t>(owner - owned_.begin());
        const uint64_t g = (automatic_ ? 0x51ED270B2A4D3F7Cull : 0x2F1E8C4B9D07A6E3ull) ^
                           (static_cast<uint64_t>(q) * 0xA24BAED4963EE407ull);
        if (!(unit(splitmix(g ^ s_.seed)) < chance_[i])) {
            return std::nullopt;
        }
        const uint64_t cols = std::max(grid_.cols, 1u);
        const uint64_t tiles = std::max<uint64_t>(uint64_t{grid_.cols} * grid_.rows, 1);
        const uint64_t t = splitmix(g ^ (s_.seed + 0x632BE59BD9B4E019ull)) % tiles;
        auto col = static_cast<int64_t>(t % cols);
        auto row = static_cast<int64_t>(t / cols);
        if (grid_.big_share > 0.0 && block_is_big(grid_, row, col)) {
            col -= col % 2;
            row -= row % 2;
        }
        return std::pair{split_.rare[i].clip, tile_number(grid_, col, row)};
    }

    std::optional<size_t> rare_clip(int64_t epoch, int64_t count) const {
        if (split_.rare.empty()) {
            return std::nullopt;
        }
        return automatic_ ? rare_automatic(epoch, count) : rare_manual(count);
    }

    std::optional<size_t> rare_automatic(int64_t epoch, int64_t count) const {
        const double start = static_cast<double>(epoch) * period_ - phase_;
        const int64_t q = to_count(std::floor((start - slot_phase_) / slot_len_));
        const double slot_start = static_cast<double>(q) * slot_len_ + slot_phase_;
        if (!(slot_start > start - period_)) {
            return std::nullopt;
        }
        const auto showing = slot_showing(q);
        if (!showing || showing->second != tile_) {
            return std::nullopt;
        }
        int64_t in_effect = 0;
        if (presses_ > 0) {
            const double flip = static_cast<double>(s_.state.reshuffle_at_ms) + jitter_;
            in_effect = start >= flip ? int64_t{presses_} : int64_t{presses_} - 1;
        }
        return count == in_effect ? std::optional(showing->first) : std::nullopt;
    }

    // The time of press number `press` (counted from 1), when the list still holds it.
    std::optional<double> press_time(int64_t press) const {
        const std::vector<int64_t>& list = s_.state.press_ms;
        const int64_t oldest = int64_t{presses_} - static_cast<int64_t>(list.size()) + 1;
        if (press < oldest || press > int64_t{presses_} || press < 1) {
            return std::nullopt;
        }
        return static_cast<double>(list[static_cast<size_t>(press - oldest)]);
    }

    std::optional<size_t> rare_manual(int64_t count) const {
        if (count < 1) {
            return std::nullopt;
        }
        const auto showing = slot_showing(count);
        if (!showing || showing->second != tile_) {
            return std::nullopt;
        }
        if (!(s_.rare_gap_s > 0.0) || !press_time(count)) {
            return showing->first;
        }
        // Replay the earlier presses on the same slot, oldest first, keeping the showings that
        // came at least rare_gap_s after the end of the last one kept.
        const auto cycle = static_cast<int64_t>(cycle_);
        int64_t oldest = count;
        while (oldest - cycle >= 1 && press_time(oldest - cycle)) {
            oldest -= cycle;
        }
        const double gap = s_.rare_gap_s * 1000.0;
        std::optional<std::pair<int64_t, uint32_t>> kept;  // press and tile
        bool accepted = false;
        for (int64_t press = oldest; press <= count; press += cycle) {
            const auto shown = slot_showing(press);
            if (!shown) {
                continue;
            }
            bool take = true;
            if (kept) {
                const std::optional<double> after = press_time(kept->first + 1);
                if (after) {
                    const double end = *after + jitter_of(kept->second) + cross_fade_ms;
                    const double flip = *press_time(press) + jitter_of(shown->second);
                    take = flip - end >= gap;
                }
            }
            if (take) {
                kept = std::pair{press, shown->second};
            }
            accepted = take && press == count;
        }
        return accepted ? std::optional(showing->first) : std::nullopt;
    }

    const ClipWallSettings& s_;
    const WallGrid& grid_;
    const ClipSplit& split_;
    uint32_t tile_ = 0;
    uint64_t d_ = 0;
    uint64_t base_ = 0;
    uint64_t stride_ = 1;
    bool automatic_ = false;
    double period_ = 0;
    double phase_ = 0;
    uint32_t presses_ = 0;
    double jitter_ = 0;
    // The rare plan.
    double slot_len_ = 0;
    uint64_t cycle_ = 1;
    uint64_t step_ = 1;
    double slot_phase_ = 0;
    std::vector<double> chance_;
    std::vector<int64_t> owned_;  // each rare clip's slot
};

}  // namespace

uint64_t splitmix(uint64_t x) {
    return neon::mix(x + neon::golden);
}

bool clip_name_order(const WallClip& a, const WallClip& b) {
    const std::string la = to_lower(a.path);
    const std::string lb = to_lower(b.path);
    if (la != lb) {
        return la < lb;
    }
    return a.path < b.path;
}

bool clip_date_order(const WallClip& a, const WallClip& b) {
    return a.modified < b.modified;
}

std::vector<WallClip> order_clips(std::vector<WallClip> clips, ClipOrder order, uint64_t seed) {
    std::stable_sort(clips.begin(), clips.end(), clip_name_order);
    if (order == ClipOrder::date) {
        std::stable_sort(clips.begin(), clips.end(), clip_date_order);
    } else if (order == ClipOrder::shuffle) {
        const size_t n = clips.size();
        for (size_t k = 1; n >= k + 1; ++k) {
            const size_t i = n + 1 - k;
            const uint64_t j = splitmix(seed + (k - 1) * neon::golden) % i;
            std::swap(clips[i - 1], clips[j]);
        }
    }
    return clips;
}

std::vector<std::string> clip_names_in_order(std::span<const std::string_view> names) {
    return {names.begin(), names.end()};
}

double often_weight(Often often) {
    switch (often) {
        case Often::always:
            return 1.0;
        case Often::often:
            return 0.5;
        case Often::sometimes:
            return 0.25;
        case Often::rarely:
            return 0.1;
        case Often::very_rarely:
            return 0.03;
    }
    return 1.0;
}

std::string relative_clip_path(std::string_view folder, std::string_view path) {
    std::string base = forward_slashes(folder);
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    const std::string full = forward_slashes(path);
    if (!base.empty() && full.size() > base.size() && full.starts_with(base) &&
        full[base.size()] == '/') {
        const size_t rest = full.find_first_not_of('/', base.size());
        return rest == std::string::npos ? std::string() : full.substr(rest);
    }
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

double clip_weight(const ClipWallSettings& settings, std::string_view path) {
    const std::string relative = relative_clip_path(settings.folder, path);
    if (const auto it = settings.clip_often.find(relative); it != settings.clip_often.end()) {
        return often_weight(it->second);
    }
    const size_t slash = relative.find('/');
    if (slash != std::string::npos) {
        const auto it = settings.folder_often.find(std::string_view(relative).substr(0, slash));
        if (it != settings.folder_often.end()) {
            return often_weight(it->second);
        }
    }
    return often_weight(Often::always);
}

std::vector<double> clip_weights(const ClipWallSettings& settings,
                                 std::span<const std::string> paths) {
    std::vector<double> out;
    out.reserve(paths.size());
    for (const std::string& path : paths) {
        out.push_back(clip_weight(settings, path));
    }
    return out;
}

ClipSplit split_clips(std::span<const double> weights) {
    ClipSplit split;
    split.weights.assign(weights.begin(), weights.end());
    const auto usable = [](double w) { return std::isfinite(w) && w > 0.0 ? w : 0.0; };
    double largest = 0.0;
    for (double w : weights) {
        largest = std::max(largest, usable(w));
    }
    if (!(largest > 0.0)) {
        return split;
    }
    for (size_t i = 0; i < weights.size(); ++i) {
        const double w = usable(weights[i]);
        if (w >= 0.999999999 * largest) {
            split.regular.push_back(i);
        } else if (w > 0.0) {
            split.rare.push_back({i, w / largest});
        }
    }
    return split;
}

std::optional<TileClip> tile_clip(const ClipWallSettings& settings, const WallGrid& grid,
                                  uint32_t tile, const ClipSplit& split, int64_t now_ms) {
    if (tile == 0 || split.regular.empty()) {
        return std::nullopt;
    }
    // A number past the pattern names the tile it wraps to, as everywhere else on the wall.
    return Schedule(settings, grid, wrap_tile(grid, tile), split).answer(now_ms);
}

int64_t start_offset_ms(const ClipWallSettings& settings, std::string_view path) {
    if (!settings.random_start) {
        return 0;
    }
    std::vector<uint8_t> bytes(path.begin(), path.end());
    bytes.push_back(0xff);
    return static_cast<int64_t>(splitmix(siphash13(bytes) ^ settings.seed) % 60000);
}

std::vector<std::string> plain_folder_names(const OftenMap& folders) {
    std::vector<std::string> out;
    for (const auto& [path, often] : folders) {
        if (is_single_folder_name(path)) {
            out.push_back(path);
        }
    }
    return out;
}

std::vector<std::string> special_folders(const ClipWallSettings& settings) {
    return plain_folder_names(settings.folder_often);
}

std::vector<int64_t> spread_slots(int64_t slots, int64_t clips, int64_t rotation, int64_t step,
                                  int64_t first, int64_t last) {
    const int64_t d = std::max<int64_t>(slots, 1);
    const int64_t n = std::max<int64_t>(clips, 1);
    std::vector<int64_t> out;
    for (int64_t k = first; k <= last; ++k) {
        // In 128 bits: k * D can pass the 64-bit range for large counts.
        const auto spread = static_cast<int64_t>(static_cast<__int128>(k) * d / n);
        const int64_t slot =
            floor_mod(static_cast<int64_t>((static_cast<__int128>(spread) + rotation) % d), d);
        out.push_back(slot * step);
    }
    return out;
}

}  // namespace tandra
