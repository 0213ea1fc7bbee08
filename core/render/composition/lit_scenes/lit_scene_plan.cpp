#include "render/composition/lit_scenes/lit_scene_plan.h"

#include <string_view>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {

std::optional<AmbientSplit> ambient_split(std::span<const Filter> filters,
                                          const std::function<bool(const Filter&)>& has_pass) {
    std::vector<Filter> run;
    std::optional<size_t> last;
    for (const Filter& f : filters) {
        if (!f.enabled || (has_pass && !has_pass(f))) {
            continue;
        }
        if (f.type_id == "tandra.filter.ambient") {
            last = run.size();
        }
        run.push_back(f);
    }
    if (!last) {
        return std::nullopt;
    }
    AmbientSplit split;
    split.lit.assign(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(*last + 1));
    split.after.assign(run.begin() + static_cast<std::ptrdiff_t>(*last + 1), run.end());
    return split;
}

std::vector<LitRun> lit_scene_runs(const std::vector<bool>& light,
                                   std::span<const TiedLayers> tied) {
    std::vector<LitRun> runs;
    for (uint64_t i = 0; i < light.size(); ++i) {
        bool inside = false;
        for (const TiedLayers& t : tied) {
            inside = inside || (t.start < i && i < t.end);
        }
        if (!runs.empty() && (runs.back().light == light[i] || inside)) {
            runs.back().end = i + 1;
            if (runs.back().light != light[i]) {
                runs.back().light = false;
            }
            continue;
        }
        runs.push_back({i, i + 1, light[i]});
    }
    for (const LitRun& r : runs) {
        if (r.light) {
            return runs;
        }
    }
    return {};
}

namespace {

void append_id(std::vector<uint8_t>& bytes, const Uuid& id) {
    bytes.insert(bytes.end(), id.bytes.begin(), id.bytes.end());
}

}  // namespace

uint64_t lit_run_key(const Uuid& scene, uint64_t run) {
    std::vector<uint8_t> bytes;
    append_id(bytes, scene);
    for (int k = 0; k < 8; ++k) {
        bytes.push_back(static_cast<uint8_t>(run >> (8 * k)));
    }
    return siphash13(bytes);
}

uint64_t after_the_light_key(const Uuid& scene) {
    std::vector<uint8_t> bytes;
    append_id(bytes, scene);
    constexpr std::string_view text = "after the light";
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(255);
    return siphash13(bytes);
}

}  // namespace tandra::render
