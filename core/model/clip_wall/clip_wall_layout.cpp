#include "model/clip_wall/clip_wall_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/neon/neon_random.h"

namespace tandra {

namespace {

constexpr double degrees = std::numbers::pi / 180.0;

// Positions far beyond any drawn frame still convert without overflow and leave room for the
// walk's margins.
constexpr double position_limit = 0x1p60;

int64_t to_position(double v) {
    if (!(v > -position_limit)) {
        return v != v ? 0 : static_cast<int64_t>(-position_limit);
    }
    return static_cast<int64_t>(std::min(v, position_limit));
}

int64_t floor_mod(int64_t a, uint64_t b) {
    const int64_t m = static_cast<int64_t>(std::max<uint64_t>(b, 1));
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

int64_t floor_half(int64_t v) {
    return neon::floor_div(v, 2);
}

uint32_t round_up_even(uint32_t v) {
    return v % 2 == 0 ? v : v + 1;
}

uint32_t round_up_multiple(uint32_t v, uint32_t m) {
    return v % m == 0 ? v : v + (m - v % m);
}

struct DriftFlags {
    bool horizontal = false;
    bool vertical = false;
};

DriftFlags drift_flags(const ClipWallSettings& s) {
    if (!(s.drift_speed > 0.0)) {
        return {};
    }
    return {std::abs(std::cos(s.drift_dir * degrees)) > 1e-6,
            std::abs(std::sin(s.drift_dir * degrees)) > 1e-6};
}

std::pair<double, double> pushed(std::pair<double, double> p, std::pair<double, double> centre,
                                 double m) {
    return {(p.first - centre.first) * m + centre.first,
            (p.second - centre.second) * m + centre.second};
}

double push_factor(const ClipWallSettings& s, double motion_ms) {
    if (!(s.push_in > 0.0)) {
        return 1.0;
    }
    const double cycles = motion_ms / (s.push_period_s * 1000.0);
    const double f = cycles - std::floor(cycles);
    return 1.0 + s.push_in / 2.0 * (1.0 - std::cos(2.0 * std::numbers::pi * f));
}

// Milliseconds from `since` to `now`, in double: both are stored instants.
double elapsed(int64_t now_ms, int64_t since_ms) {
    return static_cast<double>(now_ms) - static_cast<double>(since_ms);
}

// The curve at (now - at) / span; a time stamp of 0 counts as long finished.
double eased_since(int64_t now_ms, int64_t at_ms, double span) {
    return at_ms == 0 ? 1.0 : smootherstep(elapsed(now_ms, at_ms) / span);
}

// The camera rectangle that fills the frame with one tile copy.
WallRect focus_target(const WallGrid& grid, std::pair<double, double> drift,
                      std::pair<double, double> centre, double m, double w, double h,
                      const WallFocus& focus) {
    const WallRect r = tile_rect(grid, drift.first, drift.second, focus.col, focus.row);
    const auto a = pushed({r[0], r[1]}, centre, m);
    const auto b = pushed({r[2], r[3]}, centre, m);
    const double cx = (a.first + b.first) / 2.0;
    const double cy = (a.second + b.second) / 2.0;
    const double z = std::max(std::max(b.first - a.first, 1e-9) / std::max(w, 1e-9),
                              std::max(b.second - a.second, 1e-9) / std::max(h, 1e-9));
    return {cx - z * w / 2.0, cy - z * h / 2.0, cx + z * w / 2.0, cy + z * h / 2.0};
}

WallRect camera_rect(const ClipWallSettings& s, const WallGrid& grid,
                     std::pair<double, double> drift, double m, double w, double h,
                     int64_t now_ms) {
    const WallRect whole{0.0, 0.0, w, h};
    const WallState& st = s.state;
    if (!st.focus && !st.focus_from) {
        return whole;
    }
    const std::pair<double, double> centre{w / 2.0, h / 2.0};
    const WallRect from =
        st.focus_from ? focus_target(grid, drift, centre, m, w, h, *st.focus_from) : whole;
    const WallRect to = st.focus ? focus_target(grid, drift, centre, m, w, h, *st.focus) : whole;
    const double p =
        s.focus_ms > 0.0 ? smootherstep(elapsed(now_ms, st.focus_at_ms) / s.focus_ms) : 1.0;
    if (p >= 1.0) {
        return to;
    }
    const double w_from = from[2] - from[0];
    const double w_to = to[2] - to[0];
    const double cw = w_from * std::pow(w_to / w_from, p);
    const double ch = cw * h / std::max(w, 1e-12);
    const double along = std::abs(w_to - w_from) <= 1e-12 ? p : (cw - w_from) / (w_to - w_from);
    const double fx = (from[0] + from[2]) / 2.0;
    const double fy = (from[1] + from[3]) / 2.0;
    const double cx = fx + ((to[0] + to[2]) / 2.0 - fx) * along;
    const double cy = fy + ((to[1] + to[3]) / 2.0 - fy) * along;
    return {cx - cw / 2.0, cy - ch / 2.0, cx + cw / 2.0, cy + ch / 2.0};
}

// First and last positions along one axis that the camera can show.
std::pair<int64_t, int64_t> visible_span(double lo, double hi, double origin, double drift,
                                         double extent, double pitch) {
    const int64_t first = to_position(std::floor((lo - origin - drift - extent) / pitch));
    const int64_t last = to_position(std::ceil((hi - origin - drift) / pitch));
    return {first - 2, std::min(first + 398, last)};
}

template <typename T>
const T* find_tile(const WallGrid& grid, const std::map<uint32_t, T>& map, uint32_t tile) {
    for (const auto& [key, value] : map) {
        if (same_tile(grid, key, tile)) {
            return &value;
        }
    }
    return nullptr;
}

bool same_copy(const WallGrid& grid, const WallFocus& f, uint32_t tile, int64_t col, int64_t row) {
    return same_tile(grid, f.tile, tile) && f.col == col && f.row == row;
}

uint64_t abs_difference(int64_t a, int64_t b) {
    return a >= b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
                  : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

float build_level(const WallBuild& build, int64_t col, int64_t row, int64_t now_ms) {
    const uint64_t ring = std::max(abs_difference(col, build.col), abs_difference(row, build.row));
    if (ring == 0 || ring >= 41) {
        return 1.0f;
    }
    const uint64_t z = neon::mix(static_cast<uint64_t>(col) * 0x9E3779B97F4A7C15ull ^
                                 static_cast<uint64_t>(row) * 0xC2B2AE3D27D4EB4Full);
    const double jitter = static_cast<double>(z % 1000) / 1000.0;
    const double u =
        elapsed(now_ms, build.at_ms) - 650.0 * static_cast<double>(ring - 1) - 200.0 * jitter;
    double level = 1.0;
    if (u <= 0.0) {
        level = 0.0;
    } else if (u < 70.0) {
        level = smootherstep(u / 70.0);
    } else if (u < 140.0) {
        level = 1.0 - 0.45 * smootherstep((u - 70.0) / 70.0);
    } else if (u < 280.0) {
        level = 0.55 + 0.45 * smootherstep((u - 140.0) / 140.0);
    }
    return static_cast<float>(level);
}

double map_x(const WallView& v, double x) {
    return ((x - v.centre.first) * v.push + v.centre.first - v.camera_min.first) * v.camera_zoom;
}
double map_y(const WallView& v, double y) {
    return ((y - v.centre.second) * v.push + v.centre.second - v.camera_min.second) * v.camera_zoom;
}

}  // namespace

double smootherstep(double t) {
    const double x = t > 0.0 ? (t < 1.0 ? t : 1.0) : 0.0;
    return x * x * x * (10.0 - 15.0 * x + 6.0 * x * x);
}

WallGrid wall_grid(const ClipWallSettings& s, double width, double height, double pixels_per_unit) {
    WallGrid g;
    const double w = std::max(width, 1e-6);
    const double h = std::max(height, 1e-6);
    const double gap = std::min(s.gap / std::max(pixels_per_unit, 1.0), 0.25 * std::min(w, h));
    const DriftFlags drift = drift_flags(s);
    const uint32_t r = std::max(s.rows, 1u);
    g.pitch_y = h / r;
    g.tile_h = std::max(g.pitch_y - gap, 1e-6);
    g.y0 = gap / 2.0;
    if (s.tiling == WallTiling::grid) {
        const uint32_t c = std::max(s.cols, 1u);
        g.pitch_x = w / c;
        g.tile_w = std::max(g.pitch_x - gap, 1e-6);
        g.x0 = gap / 2.0;
        g.cols = c + (drift.horizontal ? 1 : 0);
    } else {
        g.tile_w = s.tile_aspect * g.tile_h;
        g.pitch_x = gap + g.tile_w;
        // A very wide frame of tiny tiles is capped: the walk never draws more columns anyway.
        const double n = std::clamp(std::ceil(w / g.pitch_x), 1.0, 4096.0);
        g.x0 = (w - g.pitch_x * n) / 2.0 + gap / 2.0;
        g.cols = static_cast<uint32_t>(n) + 1;
    }
    g.rows = r + (drift.vertical ? 1 : 0);
    g.big_share = s.big_share;
    g.seed = s.seed;
    if (s.big_share > 0.0) {
        g.band = 2;
        g.rows = round_up_even(g.rows);
        g.cols = round_up_even(g.cols);
    }
    if (s.stagger > 0.0) {
        g.stagger_shift = s.stagger * g.pitch_x;
        if (drift.vertical) {
            g.rows = round_up_multiple(g.rows, 2 * g.band);
        }
    }
    return g;
}

uint32_t wrap_tile(const WallGrid& grid, uint32_t tile) {
    const uint64_t count = std::max<uint64_t>(uint64_t{grid.cols} * grid.rows, 1);
    const uint64_t k = (uint64_t{std::max(tile, 1u)} - 1) % count;
    return static_cast<uint32_t>(k + 1);
}

bool same_tile(const WallGrid& grid, uint32_t a, uint32_t b) {
    return wrap_tile(grid, a) == wrap_tile(grid, b);
}

uint32_t tile_number(const WallGrid& grid, int64_t col, int64_t row) {
    const uint64_t cols = std::max(grid.cols, 1u);
    const uint64_t n = cols * static_cast<uint64_t>(floor_mod(row, grid.rows)) +
                       static_cast<uint64_t>(floor_mod(col, cols)) + 1;
    return static_cast<uint32_t>(std::min<uint64_t>(n, std::numeric_limits<uint32_t>::max()));
}

bool block_is_big(const WallGrid& grid, int64_t row, int64_t col) {
    if (!(grid.big_share > 0.0)) {
        return false;
    }
    const uint64_t cx = std::max(grid.cols / 2, 1u);
    const uint64_t cy = std::max(grid.rows / 2, 1u);
    const uint64_t index = static_cast<uint64_t>(floor_mod(floor_half(row), cy)) * cx +
                           static_cast<uint64_t>(floor_mod(floor_half(col), cx));
    const uint64_t z = neon::mix((index * 0x2545F4914F6CDD1Dull ^ grid.seed) + neon::golden);
    return static_cast<double>(z) * 0x1p-64 <= grid.big_share;
}

BigCell big_cell(const WallGrid& grid, int64_t col, int64_t row) {
    return {block_is_big(grid, row, col), 2 * floor_half(col), 2 * floor_half(row)};
}

std::vector<uint32_t> pattern_tiles(const WallGrid& grid) {
    std::vector<uint32_t> out;
    for (int64_t r = 0; r < int64_t{grid.rows}; ++r) {
        for (int64_t c = 0; c < int64_t{grid.cols}; ++c) {
            if ((r % 2 == 0 && c % 2 == 0) || !block_is_big(grid, r, c)) {
                out.push_back(tile_number(grid, c, r));
            }
        }
    }
    return out;
}

WallRect tile_rect(const WallGrid& grid, double offset_x, double offset_y, int64_t col,
                   int64_t row) {
    const bool shifted = floor_mod(neon::floor_div(row, std::max<int64_t>(grid.band, 1)), 2) == 1;
    const double left = static_cast<double>(col) * grid.pitch_x + grid.x0 + offset_x +
                        (shifted ? grid.stagger_shift : 0.0);
    const double top = static_cast<double>(row) * grid.pitch_y + grid.y0 + offset_y;
    double right = left + grid.tile_w;
    double bottom = top + grid.tile_h;
    if (block_is_big(grid, row, col)) {
        right += grid.pitch_x;
        bottom += grid.pitch_y;
    }
    return {left, top, right, bottom};
}

std::pair<double, double> drift_offset(const ClipWallSettings& s, double, double,
                                       double pixels_per_unit, int64_t now_ms) {
    const double motion = drift_time_ms(s.state.drift, now_ms);
    const double dist = s.drift_speed / std::max(pixels_per_unit, 1.0) * motion / 1000.0;
    return {std::cos(s.drift_dir * degrees) * dist, std::sin(s.drift_dir * degrees) * dist};
}

TileCopy nearest_copy(const ClipWallSettings& s, const WallGrid& grid, double width, double height,
                      double pixels_per_unit, uint32_t tile, int64_t now_ms) {
    const auto [dx, dy] = drift_offset(s, width, height, pixels_per_unit, now_ms);
    const uint32_t cols = std::max(grid.cols, 1u);
    const uint32_t k = wrap_tile(grid, tile) - 1;
    // Of the two positions congruent to the pattern position that enclose the estimate, the
    // nearer; the lower on a tie.
    const auto nearest = [](double estimate, int64_t pattern, uint32_t period) {
        const int64_t c = to_position(std::round(estimate));
        const int64_t lower = c - floor_mod(c - pattern, period);
        const int64_t upper = lower + period;
        return c - lower <= upper - c ? lower : upper;
    };
    const double pitch_x = grid.pitch_x != 0.0 ? grid.pitch_x : 1.0;
    const double pitch_y = grid.pitch_y != 0.0 ? grid.pitch_y : 1.0;
    return {nearest((width / 2.0 - grid.x0 - dx - grid.tile_w / 2.0) / pitch_x, k % cols, cols),
            nearest((height / 2.0 - grid.y0 - dy - grid.tile_h / 2.0) / pitch_y, k / cols,
                    std::max(grid.rows, 1u))};
}

WallView wall_view(const ClipWallSettings& s, double width, double height, double pixels_per_unit,
                   int64_t now_ms) {
    WallView v;
    v.grid = wall_grid(s, width, height, pixels_per_unit);
    v.width = width;
    v.height = height;
    v.drift = drift_offset(s, width, height, pixels_per_unit, now_ms);
    v.push = push_factor(s, drift_time_ms(s.state.drift, now_ms));
    v.centre = {width / 2.0, height / 2.0};
    const WallRect camera = camera_rect(s, v.grid, v.drift, v.push, width, height, now_ms);
    v.camera_min = {camera[0], camera[1]};
    v.camera_zoom = width / std::max(camera[2] - camera[0], 1e-12);
    return v;
}

WallFrame wall_frame(const ClipWallSettings& s, double width, double height, double pixels_per_unit,
                     int64_t now_ms) {
    const WallView v = wall_view(s, width, height, pixels_per_unit, now_ms);
    const WallGrid& g = v.grid;
    const WallState& st = s.state;
    WallFrame frame;
    const double camera_w = width / v.camera_zoom;
    frame.camera = {v.camera_min.first, v.camera_min.second, v.camera_min.first + camera_w,
                    v.camera_min.second + camera_w * height / std::max(width, 1e-12)};
    frame.zoom = v.push * v.camera_zoom;

    // The camera in unpushed wall coordinates.
    const auto unpush = [&](double p, double c) { return (p - c) / v.push + c; };
    const auto [col_first, col_last] = visible_span(unpush(frame.camera[0], v.centre.first),
                                                    unpush(frame.camera[2], v.centre.first), g.x0,
                                                    v.drift.first, g.tile_w, g.pitch_x);
    const auto [row_first, row_last] = visible_span(unpush(frame.camera[1], v.centre.second),
                                                    unpush(frame.camera[3], v.centre.second), g.y0,
                                                    v.drift.second, g.tile_h, g.pitch_y);

    const std::optional<uint32_t> lit = st.highlight ? st.highlight
                                        : st.focus   ? std::optional(st.focus->tile)
                                        : st.pull_back && st.focus_from
                                            ? std::optional(st.focus_from->tile)
                                            : std::nullopt;
    const double dim_curve =
        st.dim_at_ms == 0 ? 1.0 : smootherstep(elapsed(now_ms, st.dim_at_ms) / 600.0);
    const double dim = st.dim_others ? s.others_dim * dim_curve : s.others_dim * (1.0 - dim_curve);
    const double finish = finish_progress(s, now_ms);
    const std::optional<WallFocus> finishing =
        st.focus ? st.focus : (st.pull_back ? st.focus_from : std::nullopt);

    for (int64_t row = row_first; row <= row_last; ++row) {
        for (int64_t col = col_first; col <= col_last; ++col) {
            const BigCell cell = big_cell(g, col, row);
            if (cell.big && (cell.col != col || cell.row != row)) {
                continue;
            }
            const WallRect r = tile_rect(g, v.drift.first, v.drift.second, col, row);
            TileDraw t;
            t.left = map_x(v, r[0]);
            t.top = map_y(v, r[1]);
            t.right = map_x(v, r[2]);
            t.bottom = map_y(v, r[3]);
            if (!(t.right > 0.0 && t.bottom > 0.0 && t.left < width && t.top < height)) {
                continue;
            }
            const uint32_t n = tile_number(g, col, row);
            t.col = col;
            t.row = row;
            t.tile = n;
            if (st.highlight && same_tile(g, *st.highlight, n)) {
                t.highlight = static_cast<float>(eased_since(now_ms, st.highlight_at_ms, 450.0));
            }
            t.dim = lit && same_tile(g, *lit, n) ? 0.0f : static_cast<float>(dim);
            if (finishing && same_copy(g, *finishing, n, col, row)) {
                t.finish = static_cast<float>(finish);
            }
            if (const Uuid* shown = find_tile(g, st.swaps, n)) {
                t.swapped = true;
                t.swapped_node = *shown;
            } else if (const Unswap* gone = find_tile(g, st.unswaps, n)) {
                const double level = 1.0 - smootherstep(elapsed(now_ms, gone->second) / 800.0);
                if (level > 0.0) {
                    t.fading = true;
                    t.fading_node = gone->first;
                    t.fading_level = static_cast<float>(level);
                }
            }
            t.build = st.build ? build_level(*st.build, col, row, now_ms) : 1.0f;
            frame.tiles.push_back(t);
        }
    }
    return frame;
}

double finish_progress(const ClipWallSettings& s, int64_t now_ms) {
    const WallState& st = s.state;
    const double t =
        s.focus_ms > 0.0 ? std::clamp(elapsed(now_ms, st.focus_at_ms) / s.focus_ms, 0.0, 1.0) : 1.0;
    if (st.pull_back && !st.focus && st.focus_from) {
        return s.focus_ms > 0.0 ? 1.0 - smootherstep(t) : 0.0;
    }
    if (st.focus_finish && st.focus) {
        return s.focus_ms > 0.0 ? smootherstep(t) : 1.0;
    }
    return 0.0;
}

std::optional<SoundTile> sound_tile(const ClipWallSettings& s, int64_t now_ms) {
    if (s.sound != WallSound::focused) {
        return std::nullopt;
    }
    const WallState& st = s.state;
    if (st.focus) {
        return SoundTile{st.focus->tile, eased_since(now_ms, st.focus_at_ms, 500.0)};
    }
    if (st.highlight) {
        return SoundTile{*st.highlight, eased_since(now_ms, st.highlight_at_ms, 500.0)};
    }
    return std::nullopt;
}

bool tile_on_screen(const ClipWallSettings& settings, const std::map<uint32_t, TileCopy>& tiles,
                    const WallView& view, uint32_t tile) {
    if (!settings.unswap_offscreen) {
        return true;
    }
    const auto it = tiles.find(tile);
    if (it == tiles.end()) {
        return true;
    }
    const WallRect r = tile_rect(view.grid, view.drift.first, view.drift.second, it->second.first,
                                 it->second.second);
    return map_x(view, r[2]) > 0.0 && map_y(view, r[3]) > 0.0 && map_x(view, r[0]) < view.width &&
           map_y(view, r[1]) < view.height;
}

}  // namespace tandra
