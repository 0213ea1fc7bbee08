#pragma once
// One tick's filter phase: a walk over the sources in id order that gives every source needing
// it (filters, text or colour effects, a neon sign, a generated look) its picture after its own
// filter chain. Results are kept under key texts from frame to frame; at the end everything this
// frame did not touch is let go.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/passes/filter_phase/filter_input.h"
#include "render/passes/filter_phase/phase_source.h"
#include "render/passes/filter_phase/source_style.h"

namespace tandra::render {

struct PhaseCanvas {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t reference_height = 0;
};

struct FilterPhaseSnapshot {
    std::optional<PhaseCanvas> main_canvas;
    std::vector<std::shared_ptr<const PhaseSource>> sources;  // any order
    UuidSet placed_sources;  // placed as items in the snapshot's scenes
    UuidSet freeze_filters;  // enabled freeze filters on sources and items
};

// What one call touched; the other caches of the renderer are pruned to these.
struct PhaseTouches {
    UuidSet kept_results;
    UuidSet used_layer_textures;
    UuidSet used_generated;
    uint64_t chains_run = 0;
};

// What the walk asks of the renderer around it.
class FilterPhaseServices {
  public:
    virtual ~FilterPhaseServices() = default;
    // The input of a text, colour, picture, generated or input overlay source; none skips it.
    // A maker that returns a layer or generated texture marks it used in `touches`.
    virtual std::optional<ChainInput> make_input(const PhaseSource&, const SourceStyle&, InputKind,
                                                 double reference_height,
                                                 PhaseTouches& touches) = 0;
    // A live source's record as the frame stands: whether it holds a picture, and which.
    virtual std::optional<LiveInput> live_record(const PhaseSource& source) { return source.live; }
    // The picture a text or colour source without filters shows this tick (its letters, its
    // fill), as the input of a linked source's filters; none when it shows nothing. Like
    // `make_input`, a layer texture it returns is marked used in `touches`.
    virtual std::optional<ChainInput> own_picture(const PhaseSource&, const SourceStyle&, InputKind,
                                                  double /*reference_height*/,
                                                  PhaseTouches& /*touches*/) {
        return std::nullopt;
    }
    // A neon sign drawn for the source replaces its input.
    virtual std::optional<ChainInput> neon_sign(const PhaseSource&) { return std::nullopt; }
    // Runs the chain over the resolved input (making the phase's encoder when it has none).
    struct ChainRun {
        std::optional<ChainOutput> output;
        std::vector<FilterStateItem> states;
    };
    virtual ChainRun run_chain(const PhaseSource&, const ChainInput&, uint64_t seed,
                               bool outer_effect) = 0;

    // The still-pictures store and what it records per path: the logical size, the automatic
    // key; none when the picture is not decoded yet.
    struct Stored {
        uint32_t width = 0;
        uint32_t height = 0;
        std::optional<AutoKey> auto_key;
    };
    virtual std::optional<Stored> stored_picture(const std::string& /*path*/) {
        return std::nullopt;
    }
    // The slide a slideshow was last settled on, when the current one is not decoded yet.
    virtual std::optional<std::string> slide_in_use(const Uuid& /*slideshow*/) {
        return std::nullopt;
    }
    // An image source's picked file.
    virtual std::optional<std::string> picked_file(const PhaseSource&) { return std::nullopt; }
    // The picture a generated source (an aurora, a visualizer, an input overlay) has this tick,
    // before its own filters: its size and the key text its input carries. `touches` tells what
    // the walk drew so far; a picture it did not draw this tick is let go at the end and answers
    // nothing.
    struct Generated {
        uint32_t width = 0;
        uint32_t height = 0;
        std::string key;
    };
    virtual std::optional<Generated> generated_texture(const PhaseSource& /*source*/,
                                                       const PhaseTouches& /*touches*/) {
        return std::nullopt;
    }
    // One slide of a slideshow through the slideshow's filters (alpha mode 0).
    virtual ChainRun run_slide_chain(const PhaseSource&, const ChainInput&, uint64_t /*seed*/) {
        return {};
    }
    // A linked source's filters over its input (the general chain for the linked source).
    virtual ChainRun run_linked_chain(const PhaseSource&, const ChainInput&, uint64_t /*seed*/) {
        return {};
    }
};

// What the phase keeps in the renderer.
struct SlideKey {
    Uuid source;
    std::string path;
    friend bool operator==(const SlideKey&, const SlideKey&) = default;
};
struct SlideKeyHash {
    size_t operator()(const SlideKey& key) const;
};
struct SlideResult {
    std::string key;
    std::optional<ChainOutput> output;
};
using SlideResults = std::unordered_map<SlideKey, SlideResult, SlideKeyHash>;

struct FilterPhaseState {
    StyleCache style_cache;
    std::unordered_map<Uuid, FilterResult, UuidHash> filter_results;
    SlideResults slide_results;
    std::unordered_map<Uuid, GpuPicture, UuidHash> filter_states;
};

// Reference height and aspect of the canvas styles are made for: 1080 and 16/9 without one.
struct StyleCanvas {
    double reference_height = 1080;
    double aspect = 16.0 / 9.0;
};
StyleCanvas style_canvas(const std::optional<PhaseCanvas>& main_canvas);

// The key text of a source's filter step.
std::string filter_step_key(const PhaseSource& source, const SourceStyle& style,
                            const ChainInput& input, int64_t frame_time_ms, bool placed);

PhaseTouches run_filter_phase(FilterPhaseState& state, const FilterPhaseSnapshot& snapshot,
                              FilterPhaseServices& services, int64_t frame_time_ms,
                              uint32_t largest_side);

// The second walk: every visible slide of every filtered slideshow, kept per (source, path);
// slides not handled are let go.
void filter_slideshow_slides(FilterPhaseState& state,
                             std::span<const std::shared_ptr<const PhaseSource>> sources,
                             FilterPhaseServices& services, int64_t frame_time_ms,
                             PhaseTouches& touches);

// The third walk: mirrors, switchers and dynamic sources with filters over their target's
// picture, preferably the target already filtered this frame.
void filter_linked_sources(FilterPhaseState& state,
                           std::span<const std::shared_ptr<const PhaseSource>> sources,
                           FilterPhaseServices& services, int64_t frame_time_ms,
                           PhaseTouches& touches);

// Merges a chain run's state items: an item replaces the one of the same filter; an item that
// holds no state is dropped.
void merge_filter_states(std::unordered_map<Uuid, GpuPicture, UuidHash>& states,
                         std::span<const FilterStateItem> items);

// Keeps only the entries whose id is in `keep`.
template <class Map>
void keep_only(Map& map, const UuidSet& keep) {
    std::erase_if(map, [&](const auto& entry) { return !keep.contains(entry.first); });
}

}  // namespace tandra::render
