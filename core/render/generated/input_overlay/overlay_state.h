#pragma once
// The renderer's input overlays between frames: each overlay source's natural size from its
// layout, the inputs the input hub watches for the overlays on air (and no others), the input
// state a frame draws (the hub's, or a fixed one), and whether input changed since the last frame
// drawn with live input. The hub and the layout's own reading belong to the input side; they are
// handed in as the hub's operations, the layout reader and the reading of a layout's watched
// inputs. Used by the render thread only; the counters are atomic for the program clock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "render/generated/input_overlay/layout_cache.h"
#include "render/generated/input_overlay/overlay_settings.h"

namespace tandra::render {

inline constexpr std::string_view input_overlay_type_id = "tandra.input_overlay";

// The process's count of the hub's changes last drawn with live input.
inline std::atomic<uint64_t>& overlay_drawn_counter() {
    static std::atomic<uint64_t> drawn{0};
    return drawn;
}

// Input not drawn yet: the hub's change count moved since the frame last drawn with live input,
// or the hub judges its recent input (a mouse still moving, a wheel just turned) worth drawing.
template <typename Recent>
bool overlay_input_fresh(uint64_t change_counter, const std::atomic<uint64_t>& drawn,
                         Recent&& recently_active) {
    return change_counter != drawn.load(std::memory_order_relaxed) || recently_active();
}

// `Layout` has `width` and `height`; `Inputs` is the hub's watch list, `State` its input state.
template <typename Layout, typename Inputs, typename State>
class InputOverlays {
  public:
    struct Hub {
        std::function<void(uint64_t key, uint8_t flag, Inputs inputs)> watch;
        std::function<void(const std::set<uint64_t>& keys)> retain;
        std::function<State()> snapshot;
        std::function<bool()> changed;  // recent activity, judged by the hub
        std::function<uint64_t()> change_counter;
    };
    using WatchedInputs = std::function<Inputs(const Layout&)>;

    InputOverlays(typename OverlayLayoutCache<Layout>::Reader read, Hub hub, WatchedInputs watched,
                  std::atomic<uint64_t>& drawn = overlay_drawn_counter(),
                  typename OverlayLayoutCache<Layout>::ModifiedTime modified = file_modified_ns)
        : layouts_(std::move(read), std::move(modified)),
          hub_(std::move(hub)),
          watched_(std::move(watched)),
          drawn_(drawn) {}
    // The hub stops watching for overlays whose renderer is gone, so a replaced renderer leaves
    // no input thread running for it.
    ~InputOverlays() {
        if (hub_.retain) {
            hub_.retain({});
        }
    }
    InputOverlays(const InputOverlays&) = delete;
    InputOverlays& operator=(const InputOverlays&) = delete;

    // Once a frame before the effects are drawn. `now_ms` is the frame's Unix time, `mono_ms`
    // the monotonic clock the layout files are looked at by.
    void sync(const ModelState& model, int64_t now_ms, int64_t mono_ms) {
        natural_sizes_.clear();
        std::vector<std::pair<Uuid, std::string>> overlays;  // with a layout path
        std::set<std::string, std::less<>> paths;
        bool any_overlay = false;
        for (const auto& [id, source] : model.sources) {
            if (source->type_id != input_overlay_type_id) {
                continue;
            }
            any_overlay = true;
            std::optional<std::string> config = input_overlay_config(source->props);
            if (!config) {
                continue;
            }
            if (auto layout = layouts_.load(*config, mono_ms)) {
                natural_sizes_[id] = {(*layout)->width, (*layout)->height};
            }
            paths.insert(*config);
            overlays.emplace_back(id, std::move(*config));
        }
        if (fixed_input) {
            return;
        }
        const std::set<Uuid> on_air =
            any_overlay ? on_air_sources(model, now_ms) : std::set<Uuid>{};
        std::set<uint64_t> keys;
        for (const auto& [id, path] : overlays) {
            if (!on_air.contains(id)) {
                continue;
            }
            if (auto layout = layouts_.load(path, mono_ms)) {
                const uint64_t key = overlay_source_key(id);
                hub_.watch(key, 0, watched_(**layout));
                keys.insert(key);
            }
        }
        hub_.retain(keys);
        layouts_.retain(paths);
    }

    std::optional<std::pair<uint32_t, uint32_t>> natural_size(const Uuid& source) const {
        const auto found = natural_sizes_.find(source);
        return found == natural_sizes_.end() ? std::nullopt : std::optional(found->second);
    }

    // The input a frame draws: the hub's now (its change count noted), or the fixed one.
    State input_state_for_frame() {
        if (fixed_input) {
            return *fixed_input;
        }
        noted_.store(hub_.change_counter(), std::memory_order_relaxed);
        return hub_.snapshot();
    }

    // When a frame's effects were drawn.
    void mark_input_drawn() {
        if (!fixed_input) {
            drawn_.store(noted_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
    }

    // Whether a new frame is needed for the overlays: the hub changed since the frame drawn, or
    // the hub says its recent input still needs drawing.
    bool input_changed_since_drawn() const {
        return overlay_input_fresh(hub_.change_counter(), drawn_, hub_.changed);
    }

    const OverlayLayoutCache<Layout>& layouts() const { return layouts_; }

    // A layout through the cache, as an overlay's drawing looks its file up during the frame.
    OverlayLayoutResult<Layout> layout(const std::string& path, int64_t mono_ms) {
        return layouts_.load(path, mono_ms);
    }

    // When set, overlays draw this input instead of the hub's.
    std::optional<State> fixed_input;

  private:
    OverlayLayoutCache<Layout> layouts_;
    Hub hub_;
    WatchedInputs watched_;
    std::atomic<uint64_t>& drawn_;
    std::atomic<uint64_t> noted_{0};
    std::map<Uuid, std::pair<uint32_t, uint32_t>> natural_sizes_;
};

}  // namespace tandra::render
