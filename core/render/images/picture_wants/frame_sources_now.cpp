#include "render/images/picture_wants/frame_sources_now.h"

#include <cstring>
#include <random>

#include "model/state/model_queries.h"

namespace tandra::render {
namespace {

uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

}  // namespace

SeededIdHash::SeededIdHash() {
    std::random_device random;
    key0_ = (uint64_t{random()} << 32) | random();
    key1_ = (uint64_t{random()} << 32) | random();
}

size_t SeededIdHash::operator()(const Uuid& id) const {
    uint64_t low = 0, high = 0;
    std::memcpy(&low, id.bytes.data(), 8);
    std::memcpy(&high, id.bytes.data() + 8, 8);
    return static_cast<size_t>(mix(mix(low ^ key0_) ^ high ^ key1_));
}

FrameSourceSet frame_sources_now(const ModelState& model, const FrameViews& views,
                                 int64_t wall_clock_ms, const SceneViewNow& scene_view) {
    FrameSourceSet out;
    if (!scene_view) {
        return out;
    }
    auto add = [&](const Uuid& canvas, const Uuid& scene) {
        for (const Uuid& id : scene_view(model, canvas, scene, wall_clock_ms)) {
            out.insert(id);
        }
    };
    if (const Canvas* main = main_canvas(model)) {
        add(main->id, views.scene);
        for (const Uuid& scene : views.on_air_scenes) {
            add(main->id, scene);
        }
    }
    for (const TransitionScenes& transition : views.transitions) {
        for (const Uuid& scene : transition.scenes) {
            add(transition.canvas, scene);
        }
    }
    if (views.second_output) {
        add(views.second_output->first, views.second_output->second);
    }
    return out;
}

}  // namespace tandra::render
