#include "render/generated/neon_letters/neon_letters.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>

#include "render/common/picture_kernels/distance_transform.h"

namespace tandra::render {
namespace {

constexpr uint32_t none = std::numeric_limits<uint32_t>::max();

struct Component {
    double sum_x = 0, sum_y = 0;
    uint32_t left = none, top = none, right = 0, bottom = 0, area = 0;
};

struct Line {
    double top = 0, bottom = 0;
    std::vector<uint32_t> components;
};

uint32_t root_of(std::vector<uint32_t>& parent, uint32_t c) {
    while (parent[c] != c) {
        c = parent[c];
    }
    return c;
}

}  // namespace

std::vector<double> squared_distance_line(std::span<const double> f) {
    std::vector<double> d(f.size());
    std::vector<size_t> v(f.size());
    std::vector<double> z(f.size() + 1);
    distance_transform_1d(f, d, v, z);
    return d;
}

std::vector<float> distance_field(std::span<const uint8_t> cells, uint32_t width, uint32_t height) {
    const size_t pw = size_t{width} + 2, ph = size_t{height} + 2;
    std::vector<double> grid(pw * ph, 0.0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = size_t{y} * width + x;
            if (i < cells.size() && cells[i] == 1) {
                grid[(y + 1) * pw + (x + 1)] = 1e20;
            }
        }
    }
    std::vector<double> line;
    for (size_t x = 0; x < pw; ++x) {
        line.resize(ph);
        for (size_t y = 0; y < ph; ++y) {
            line[y] = grid[y * pw + x];
        }
        const std::vector<double> d = squared_distance_line(line);
        for (size_t y = 0; y < ph; ++y) {
            grid[y * pw + x] = d[y];
        }
    }
    for (size_t y = 0; y < ph; ++y) {
        line.assign(grid.begin() + static_cast<ptrdiff_t>(y * pw),
                    grid.begin() + static_cast<ptrdiff_t>((y + 1) * pw));
        const std::vector<double> d = squared_distance_line(line);
        std::copy(d.begin(), d.end(), grid.begin() + static_cast<ptrdiff_t>(y * pw));
    }
    std::vector<float> out(size_t{width} * height, 0.0f);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = size_t{y} * width + x;
            if (i < cells.size() && cells[i] == 1) {
                out[i] = static_cast<float>(std::sqrt(grid[(y + 1) * pw + (x + 1)]));
            }
        }
    }
    return out;
}

void sliding_max_line(size_t radius, std::span<const float> source, size_t count, size_t stride,
                      size_t first, std::span<float> target) {
    std::deque<size_t> queue;  // positions along the line, values decreasing
    auto at = [&](size_t i) { return source[first + i * stride]; };
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t reach = std::min(count - 1, i + radius);
        while (next <= reach) {
            while (!queue.empty() && at(queue.back()) <= at(next)) {
                queue.pop_back();
            }
            queue.push_back(next);
            ++next;
        }
        while (queue.front() + radius < i) {
            queue.pop_front();
        }
        target[first + i * stride] = at(queue.front());
    }
}

NeonLetterMap build_neon_letter_map(std::span<const float> mask, uint32_t width, uint32_t height,
                                    float solid_level, float edge_level, bool join_parts,
                                    bool one_piece) {
    NeonLetterMap map;
    map.width = width;
    map.height = height;
    const size_t n = size_t{width} * height;
    if (n == 0) {
        return map;
    }
    map.rgba.assign(n * 4, 0);
    for (size_t i = 0; i < n; ++i) {
        map.rgba[i * 4 + 3] = 255;
    }
    auto value = [&](size_t i) { return i < mask.size() ? mask[i] : 0.0f; };
    std::vector<uint8_t> solid(n), soft(n);
    for (size_t i = 0; i < n; ++i) {
        solid[i] = value(i) >= solid_level;
        soft[i] = value(i) > edge_level;
    }

    // Components of 8-connected solid pixels, in order of discovery.
    std::vector<uint32_t> component(n, none);
    std::vector<Component> parts;
    std::vector<size_t> stack;
    for (size_t start = 0; start < n; ++start) {
        if (!solid[start] || component[start] != none) {
            continue;
        }
        const uint32_t id = static_cast<uint32_t>(parts.size());
        parts.emplace_back();
        Component& c = parts.back();
        component[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            const uint32_t x = static_cast<uint32_t>(p % width),
                           y = static_cast<uint32_t>(p / width);
            c.sum_x += x;
            c.sum_y += y;
            c.left = std::min(c.left, x);
            c.top = std::min(c.top, y);
            c.right = std::max(c.right, x + 1);
            c.bottom = std::max(c.bottom, y + 1);
            ++c.area;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = int64_t{x} + dx, ny = int64_t{y} + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) {
                        continue;
                    }
                    const size_t q = static_cast<size_t>(ny) * width + static_cast<size_t>(nx);
                    if (solid[q] && component[q] == none) {
                        component[q] = id;
                        stack.push_back(q);
                    }
                }
            }
        }
    }

    // Specks.
    uint32_t total = 0;
    for (const Component& c : parts) {
        total += c.area;  // 32-bit, as counted
    }
    const double least = std::min(std::floor(std::max(4.0, 0.0005 * total)), 4294967295.0);
    std::vector<uint8_t> kept(parts.size(), 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        kept[i] = parts.size() == 1 || parts[i].area >= least;
    }

    // Lines.
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < parts.size(); ++i) {
        if (kept[i]) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::pair(parts[a].top, parts[a].left) < std::pair(parts[b].top, parts[b].left);
    });
    std::vector<Line> lines;
    for (uint32_t c : order) {
        const double centre = (static_cast<double>(parts[c].top) + parts[c].bottom) * 0.5;
        auto line = std::ranges::find_if(
            lines, [&](const Line& l) { return l.top <= centre && centre <= l.bottom; });
        if (line != lines.end()) {
            line->top = std::min(line->top, static_cast<double>(parts[c].top));
            line->bottom = std::max(line->bottom, static_cast<double>(parts[c].bottom));
            line->components.push_back(c);
        } else {
            lines.push_back(
                {static_cast<double>(parts[c].top), static_cast<double>(parts[c].bottom), {c}});
        }
    }

    std::vector<uint32_t> parent(parts.size());
    std::iota(parent.begin(), parent.end(), 0u);
    if (join_parts) {
        std::vector<uint32_t> kept_ids;
        for (uint32_t i = 0; i < parts.size(); ++i) {
            if (kept[i]) {
                kept_ids.push_back(i);
            }
        }
        for (size_t ai = 0; ai < kept_ids.size(); ++ai) {
            for (size_t bi = ai + 1; bi < kept_ids.size(); ++bi) {
                const Component& a = parts[kept_ids[ai]];
                const Component& b = parts[kept_ids[bi]];
                const double overlap =
                    std::max(0.0, static_cast<double>(std::min(a.right, b.right)) -
                                      std::max(a.left, b.left));
                const double narrow = std::max(std::min(a.right - a.left, b.right - b.left), 1u);
                const bool apart = a.bottom <= b.top + 1 || b.bottom <= a.top + 1;
                const double gap =
                    b.top >= a.bottom
                        ? static_cast<double>(b.top) - a.bottom
                        : std::max(0.0, static_cast<double>(a.top) - static_cast<double>(b.bottom));
                const double tall = std::max(a.bottom - a.top, b.bottom - b.top);
                if (apart && overlap >= 0.5 * narrow && 0.6 * tall >= gap) {
                    const uint32_t ra = root_of(parent, kept_ids[ai]);
                    const uint32_t rb = root_of(parent, kept_ids[bi]);
                    if (ra != rb) {
                        parent[std::max(ra, rb)] = std::min(ra, rb);
                    }
                }
            }
        }
        for (uint32_t i = 0; i < parent.size(); ++i) {
            parent[i] = root_of(parent, i);
        }
        std::vector<Line> merged;
        for (Line& line : lines) {
            auto shares = [&](const Line& other) {
                for (uint32_t c : line.components) {
                    for (uint32_t d : other.components) {
                        if (parent[c] == parent[d]) {
                            return true;
                        }
                    }
                }
                return false;
            };
            auto into = std::ranges::find_if(merged, shares);
            if (into != merged.end()) {
                into->top = std::min(into->top, line.top);
                into->bottom = std::max(into->bottom, line.bottom);
                into->components.insert(into->components.end(), line.components.begin(),
                                        line.components.end());
            } else {
                merged.push_back(std::move(line));
            }
        }
        lines = std::move(merged);
    }

    // Letters in reading order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.top < b.top; });
    std::vector<uint32_t> letters;
    for (const Line& line : lines) {
        std::vector<uint32_t> roots;
        for (uint32_t c : line.components) {
            roots.push_back(parent[c]);
        }
        std::ranges::sort(roots);
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        auto left_of = [&](uint32_t root) {
            uint32_t left = none;
            for (uint32_t c : line.components) {
                if (parent[c] == root) {
                    left = std::min(left, parts[c].left);
                }
            }
            return left;
        };
        std::ranges::sort(roots, [&](uint32_t a, uint32_t b) {
            return std::pair(left_of(a), a) < std::pair(left_of(b), b);
        });
        for (uint32_t root : roots) {
            if (std::ranges::find(letters, root) == letters.end()) {
                letters.push_back(root);
            }
        }
    }
    if (one_piece && !letters.empty()) {
        for (uint32_t& p : parent) {
            p = letters[0];
        }
        letters.resize(1);
    } else if (letters.size() > 255) {
        std::vector<double> area(parts.size(), 0), sx(parts.size(), 0), sy(parts.size(), 0);
        for (uint32_t c = 0; c < parts.size(); ++c) {
            if (kept[c]) {
                area[parent[c]] += parts[c].area;
                sx[parent[c]] += parts[c].sum_x;
                sy[parent[c]] += parts[c].sum_y;
            }
        }
        std::vector<uint32_t> ranked = letters;
        std::ranges::sort(ranked, [&](uint32_t a, uint32_t b) {
            return area[a] != area[b] ? area[a] > area[b] : a > b;
        });
        ranked.resize(255);
        auto centroid = [&](uint32_t r) {
            const double a = std::max(area[r], 1.0);
            return std::pair(sx[r] / a, sy[r] / a);
        };
        std::vector<uint32_t> merged_into(parts.size());
        std::iota(merged_into.begin(), merged_into.end(), 0u);
        for (uint32_t letter : letters) {
            if (std::ranges::find(ranked, letter) != ranked.end()) {
                continue;
            }
            const auto [x, y] = centroid(letter);
            uint32_t best = ranked[0];
            double best_d = std::numeric_limits<double>::infinity();
            for (uint32_t k : ranked) {
                const auto [kx, ky] = centroid(k);
                const double d = (kx - x) * (kx - x) + (ky - y) * (ky - y);
                if (d < best_d) {
                    best_d = d;
                    best = k;
                }
            }
            merged_into[letter] = best;
        }
        for (uint32_t& p : parent) {
            p = merged_into[p];
        }
        std::erase_if(letters,
                      [&](uint32_t l) { return std::ranges::find(ranked, l) == ranked.end(); });
    }
    std::vector<uint8_t> number_of_root(parts.size(), 0);
    for (size_t i = 0; i < letters.size(); ++i) {
        number_of_root[letters[i]] = static_cast<uint8_t>(i + 1);
    }
    std::vector<uint8_t> letter(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (component[i] != none && kept[component[i]]) {
            letter[i] = number_of_root[parent[component[i]]];
        }
    }

    // Growth into soft edges.
    std::vector<size_t> frontier;
    for (size_t i = 0; i < n; ++i) {
        if (letter[i]) {
            frontier.push_back(i);
        }
    }
    constexpr int steps[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                 {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int step = 0; step < 4 && !frontier.empty(); ++step) {
        std::vector<std::pair<size_t, uint8_t>> candidates;
        for (size_t p : frontier) {
            const int64_t x = static_cast<int64_t>(p % width), y = static_cast<int64_t>(p / width);
            for (const auto& d : steps) {
                const int64_t nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                    continue;
                }
                const size_t q = static_cast<size_t>(ny) * width + static_cast<size_t>(nx);
                if (!letter[q] && soft[q]) {
                    candidates.emplace_back(q, letter[p]);
                }
            }
        }
        frontier.clear();
        for (const auto& [q, l] : candidates) {
            if (!letter[q]) {
                letter[q] = l;
                frontier.push_back(q);
            }
        }
    }

    // Distances, window maximum, stroke width.
    std::vector<uint8_t> core(n);
    for (size_t i = 0; i < n; ++i) {
        core[i] = solid[i] && letter[i] ? 1 : 0;
    }
    const std::vector<float> distance = distance_field(core, width, height);
    std::vector<float> positive;
    for (float d : distance) {
        if (d > 0) {
            positive.push_back(d);
        }
    }
    std::ranges::sort(positive);
    size_t radius = 2;
    if (!positive.empty()) {
        const float at = positive[(positive.size() - 1) * 99 / 100];
        radius = std::clamp<size_t>(static_cast<size_t>(std::ceil(1.5 * at)), 1, 96);
    }
    std::vector<float> rows(n), window(n);
    for (uint32_t y = 0; y < height; ++y) {
        sliding_max_line(radius, distance, width, 1, size_t{y} * width, rows);
    }
    for (uint32_t x = 0; x < width; ++x) {
        sliding_max_line(radius, rows, height, width, x, window);
    }
    std::vector<float> ridge;
    for (size_t i = 0; i < n; ++i) {
        if (core[i] && distance[i] >= window[i] - 0.01f) {
            ridge.push_back(distance[i]);
        }
    }
    std::ranges::sort(ridge);
    map.stroke_width = ridge.empty() ? 2.0f : std::max(2 * ridge[ridge.size() / 2], 1.0f);

    std::vector<float> deepest(letters.size() + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        if (core[i]) {
            deepest[letter[i]] = std::max(deepest[letter[i]], distance[i]);
        }
    }

    // Encoding.
    map.letter_count = letters.size();
    map.letter_pixels.assign(letters.size(), 0);
    map.letter_boxes.assign(letters.size(), {none, none, 0, 0});
    for (size_t i = 0; i < n; ++i) {
        const uint8_t l = letter[i];
        if (!l) {
            continue;
        }
        const uint32_t x = static_cast<uint32_t>(i % width), y = static_cast<uint32_t>(i / width);
        ++map.letter_pixels[l - 1];
        auto& box = map.letter_boxes[l - 1];
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
               std::max(box[3], y + 1)};
        float a = 1;
        if (core[i]) {
            const bool thick = !join_parts && deepest[l] > 0.8f * map.stroke_width;
            const float q =
                thick ? std::max(0.5f * map.stroke_width, 0.5f) : std::max(window[i], 0.5f);
            a = std::clamp(1 - distance[i] / q, 0.0f, 1.0f);
        }
        map.rgba[i * 4] = l;
        map.rgba[i * 4 + 1] = static_cast<uint8_t>(std::clamp(std::round(255 * a), 0.0f, 255.0f));
        map.rgba[i * 4 + 2] = 255;
    }
    return map;
}

NeonLetterMap neon_letters_from_text(std::span<const uint8_t> rgba, uint32_t width,
                                     uint32_t height) {
    const size_t count = std::min(size_t{width} * height, rgba.size() / 4);
    std::vector<float> mask(count);
    for (size_t i = 0; i < count; ++i) {
        mask[i] = rgba[i * 4 + 3] / 255.0f;
    }
    return build_neon_letter_map(mask, width, height, 0.5f, 0.0f, true, false);
}

NeonLetterMap neon_letters_from_picture(std::span<const uint8_t> rgba, uint32_t width,
                                        uint32_t height, float brightness, bool one_piece) {
    const size_t count = std::min(size_t{width} * height, rgba.size() / 4);
    std::vector<float> mask(count);
    for (size_t i = 0; i < count; ++i) {
        const float alpha = rgba[i * 4 + 3] / 255.0f;
        if (alpha < 0.5f) {
            continue;
        }
        const float m = std::max({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]});
        mask[i] = alpha * std::min(1.0f, m / 255.0f / std::max(brightness, 0.001f));
    }
    return build_neon_letter_map(mask, width, height, 0.999f, 0.5f, false, one_piece);
}

}  // namespace tandra::render
