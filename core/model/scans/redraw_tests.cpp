#include "model/scans/redraw_tests.h"

#include <vector>

#include "base/saturate.h"

namespace tandra {
namespace {

bool runs(int64_t now_ms, int64_t started_ms, uint64_t length_ms) {
    return now_ms < saturating_add(started_ms, static_cast<int64_t>(length_ms));
}

bool fades_run(const std::vector<Filter>& filters, int64_t now_ms) {
    for (const Filter& filter : filters) {
        for (const auto& [key, fade] : filter.fades) {
            if (runs(now_ms, fade.started_ms, fade.duration_ms)) {
                return true;
            }
        }
    }
    return false;
}

template <typename Test>
bool any_item(const ModelState& state, Test test) {
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (test(item)) {
                    return true;
                }
            }
        }
    }
    return false;
}

const Border* border_of(const Item& item) {
    return item.look && item.look->border ? &*item.look->border : nullptr;
}

}  // namespace

bool any_source_fade_running(const ModelState& state, int64_t now_ms) {
    for (const auto& [id, source] : state.sources) {
        if (fades_run(source->filters, now_ms)) {
            return true;
        }
    }
    return false;
}

bool any_scene_fade_running(const ModelState& state, int64_t now_ms) {
    for (const auto& [id, scene] : state.scenes) {
        if (fades_run(scene->filters, now_ms)) {
            return true;
        }
    }
    return false;
}

bool any_item_motion_running(const ModelState& state, int64_t now_ms) {
    return any_item(state, [&](const Item& item) {
        return item.motion && runs(now_ms, item.motion->started_ms, item.motion->duration_ms);
    });
}

bool any_item_reveal_running(const ModelState& state, int64_t now_ms) {
    return any_item(state, [&](const Item& item) {
        return item.reveal &&
               runs(now_ms, item.reveal->started_ms,
                    uint64_t{item.reveal->transition.delay_ms} +
                        item.reveal->transition.duration_ms);
    });
}

bool any_animated_border_shown(const ModelState& state) {
    return any_item(state, [](const Item& item) {
        const Border* border = border_of(item);
        return item.visible && border != nullptr &&
               (border->motion != BorderMotion::still ||
                (border->style == BorderStyle::tube && border->idle_flicker != IdleFlicker::off));
    });
}

bool any_audio_border(const ModelState& state) {
    return any_item(state, [](const Item& item) {
        const Border* border = border_of(item);
        return border != nullptr && border->audio.has_value();
    });
}

}  // namespace tandra
