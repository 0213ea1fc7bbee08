#pragma once
// What the program's frames draw each source's filters with: the table of the sources' filters
// for the frame (their single passes, or the layer filter chain for filters of more than one
// pass), and the unfiltered picture and source of each picture layer the filters run over.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/frame/program/neon_sign_frames.h"
#include "model/state/model_state.h"
#include "render/common/audio_levels/audio_levels.h"
#include "render/composition/layout_groups/filtered_layer_pictures.h"
#include "render/composition/layout_groups/filtered_slide_pictures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/composition/layout_groups/visualizer_pictures.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/source_pass/render_stats.h"
#include "render/frame/timing/frame_timing.h"
#include "render/generated/ambient_sampling/ambient_sampling.h"
#include "render/generated/ambient_tints/ambient_placements.h"
#include "render/generated/ambient_tints/ambient_tints.h"
#include "render/generated/chat_overlay/aurora/aurora_state.h"
#include "render/generated/follow_graph/follow_graph.h"
#include "render/generated/input_overlay/live_overlays.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/lettering/text/text_pictures.h"
#include "render/passes/border_reactions/border_reactions.h"
#include "render/passes/filter_chain/filtered_pictures.h"
#include "render/passes/filter_chain/generated_pictures.h"
#include "render/passes/filter_chain/linked_filter_chain.h"
#include "render/passes/filter_inputs/layer_inputs.h"
#include "render/passes/filter_passes/pass_target.h"
#include "render/passes/filter_phase/filter_phase.h"
#include "render/passes/layer_filters/apply_layer_filters.h"
#include "render/passes/shader_effects/shader_effect_pass.h"

namespace tandra::clock {

// The filters of every source with an enabled filter that draws a pass. `auto_key_of` gives the
// key found in a live source's frames (null: none yet), which its filters keyed on "auto" take.
render::SourceFilterTable source_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of,
    const std::function<const render::AutoKey*(const Uuid&)>& auto_key_of = {});

// The filters of every scene with an enabled filter that draws a pass, as a nested scene's
// picture runs them. A scene with an enabled ambient match runs all its enabled filters through
// the chain `chain_of` makes of them, which draws the tint its effect measured; the chain must
// keep the picture's size, as the scene's picture fills the scene's place.
render::SourceFilterTable scene_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of = {});

// A source whose enabled filters include one the layer filter chain draws in more than one pass
// (a freeze, a mask, a shape, a hiding filter): all its enabled filters, run by the chain
// `chain_of` makes of them; none for any other source.
std::optional<render::SourceFilters> layer_chain_filters(
    const Source& source,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of);

// Pixels the source's filters draw beyond its picture, which the layer filter chain pads its
// picture with; 0 for neon signs, slideshows and input overlays.
float layer_filter_reach(const Source& source);

// Every layer of the laid-out scenes that shows a picture source whose still is held gets that
// still as its unfiltered picture, with the source, so the source's filters can run over it.
// Layers drawn from a picture their filters padded (`filtered`: the filter phase's pictures)
// grow by the padding.
void attach_layer_sources(render::CanvasLayout& layout, const ModelState& state,
                          const render::PictureStores& stores,
                          const render::FilteredLayerPictures* filtered = nullptr);

// The tick's border reactions for every layer of the snapshot's scenes with a reacting border,
// the sound levels read from `meters` (none: every followed source is silent) and the program's
// sources for a border that follows the program. True while a border still moves with its sound
// or a tube's ignition flicker runs, so the clock keeps drawing.
class ProgramAmbient;
// `flash_starts`: when each lit tube border lit (the frame pass's), for its ignition flicker.
bool run_program_border_reactions(
    render::BorderReactions& reactions, const ModelState& snapshot, int64_t time_ms,
    const std::function<render::MeterLevels()>& meters, const ProgramAmbient* ambient = nullptr,
    const std::unordered_map<Uuid, int64_t, render::TimingIdHash>* flash_starts = nullptr);

// The ambient colours borders glow in: the sources borders take their ambient colour from are
// sampled into 8 x 8 grids at most every 200 ms each. A colour source's grid is filled from its
// colour; any other source's picture is reduced to the grid on the card ("ambient") and read back
// without waiting, its colours taken over on a later tick.
class ProgramAmbient {
  public:
    ProgramAmbient(gpu::Device& device, render::PassRenderer& passes)
        : device_(device), passes_(passes) {}

    // A source's current picture and how its colours are stored (0 straight, 1 premultiplied).
    struct Picture {
        WGPUBindGroup group = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        float colour_mode = 0;
    };
    using FindPicture = std::function<std::optional<Picture>(const Uuid& source)>;

    // The sources the snapshot's borders want, sampled when due.
    void sample_sources(const ModelState& snapshot, int64_t time_ms, const FindPicture& find);
    // The scenes they want, sampled when due from the pictures `find` has of them (those the
    // frame drew); a scene without one is tried again on a later frame. The copies are recorded
    // now and sent at the next tick's source sampling, after the frame that drew the pictures.
    void sample_scenes(const ModelState& snapshot, int64_t time_ms, const FindPicture& find);
    // The colour (linear, at full strength) and its level for a border taking its colour from
    // `from`; none while it has no sample.
    std::optional<render::AmbientAnswer> answer(const std::optional<Uuid>& from) const;
    // The last grid sampled of a source or scene; none before its first sample.
    const std::optional<render::AmbientGrid>* grid(const Uuid& node) const;
    // Where the program's layers sat in its last frame, for effects that spread by position.
    void set_placements(render::AmbientPlacements placements) {
        placements_ = std::move(placements);
    }
    const render::AmbientPlacements& placements() const { return placements_; }
    // How much a sampled picture changes from sample to sample; 0 before its second sample.
    float motion(const Uuid& node) const {
        const auto found = nodes_.motion.find(node);
        return found != nodes_.motion.end() ? found->second : 0.0f;
    }
    // The pictures around a by-position effect's layer with their tints; none when its layer or
    // every picture it follows was off the canvas.
    std::optional<render::AmbientNeighbours> neighbours(const Filter& effect,
                                                        int64_t time_ms) const;
    // What a layer with these filters shows of the ambient tints, as part of its pictures' key.
    std::string cache_key(std::span<const Filter> filters, int64_t time_ms) const;
    // A followed node has not been sampled yet, or its read-back is on its way.
    bool sampling_pending(const ModelState& snapshot) const;
    // The colour of the border of layer `item`: the tint of the ambient match effect it takes
    // its colour from (the first tinted one on the node `from` names; with no node, the tinted
    // one of the smallest id), at the border's place for an effect that spreads by position;
    // else the colour of the source or scene `from` names, sampled as it is.
    std::optional<render::AmbientAnswer> border_answer(const ModelState& snapshot,
                                                       const std::optional<Uuid>& from,
                                                       const Uuid& item) const;
    // A border wants a source that exists and has no sample yet, or one on its way back.
    bool waiting(const ModelState& snapshot) const;
    // The tints of the snapshot's ambient match effects brought up to date from the samples
    // taken so far and written into `caches` for the layer filters to draw with. True while a
    // tint is still moving.
    bool update_tints(const ModelState& snapshot, int64_t time_ms,
                      render::LayerFilterCaches& caches);

  private:
    enum MapState : int { idle = 0, pending = 1, mapped = 2, refused = 3 };
    struct Sampled {
        std::optional<int64_t> last_ms;
        std::optional<render::AmbientGrid> grid;
        gpu::Owned<WGPUBuffer> buffer;  // "ambient grid"
        std::shared_ptr<std::atomic<int>> state = std::make_shared<std::atomic<int>>(idle);
    };
    // The grid copies of one tick, sent to the card together.
    struct Samples {
        gpu::Owned<WGPUCommandEncoder> encoder;  // "ambient"
        std::vector<Uuid> on_card;
    };
    // True when a new grid was taken.
    bool take_mapped(Sampled& sampled);
    // Reduces the picture to the grid on the card and copies it into the id's buffer.
    void record_sample(Samples& samples, const Uuid& id, Sampled& sampled, const Picture& picture);
    // Submits the copies and starts mapping their buffers.
    void send_samples(Samples& samples);
    void store_samples(const Uuid& id, const std::optional<render::AmbientGrid>& grid);
    std::optional<render::SpreadData> spread_data(const Filter& effect, int64_t time_ms) const;

    gpu::Device& device_;
    render::PassRenderer& passes_;
    std::unordered_map<Uuid, Sampled, render::UuidHash> sampled_;
    Samples queued_scenes_;
    render::AmbientNodes nodes_;
    render::AmbientTints tints_;
    render::FollowGraph graph_;  // the last frame's
    render::AmbientPlacements placements_;
};

// The picture an ambient sample of `source` reads: its filtered picture (unless it carries an
// ambient match of its own), else the still, text, gradient, visualizer, generated (the stores'
// pictures of auroras and input overlays) or live picture of the node it shows.
std::optional<ProgramAmbient::Picture> ambient_picture(const ModelState& snapshot,
                                                       const Uuid& source,
                                                       const render::HeldLayerPictures& held,
                                                       const render::PictureStores* stores);

// The tick's filter phase over the program's sources: text, timer, colour, visualizer and live
// sources with filters get their own picture (texts drawn again in their colour, colour layers at
// their size, the visualizer's picture, the live record's picture) run through their filters
// once, kept under its key from frame to frame, and handed to the layout as the picture their
// layers show. Auroras are drawn here, filtered or not, and texts with an LED look are lettered
// with lamps here.
class ProgramFilterPhase final : public render::FilterPhaseServices {
  public:
    struct Kit {
        gpu::Device& device;
        render::GpuHealth& health;
        const render::TextureLimits& limits;
        render::PictureBinding binding;
        render::FilterPassKit passes;
        WGPURenderPipeline aurora = nullptr;
        render::PassRenderer* lamps = nullptr;  // the LED lettering's passes
        WGPURenderPipeline input_overlay = nullptr;
    };
    explicit ProgramFilterPhase(Kit kit) : kit_(kit) {}

    // What the frame's sources are filtered with, and the pictures held for them.
    struct Frame {
        const ModelState& snapshot;
        const render::SourceFilterTable& filters;
        const render::TextServices& text;
        const render::VisualizerPictures& visualizers;
        int64_t time_ms = 0;
        const render::PictureStores* stores = nullptr;  // the stills linked sources may show
        const NeonSignFrames* neon_signs = nullptr;     // the tick's drawn signs
        const ProgramAmbient* ambient = nullptr;        // the colours auroras follow
        // What a source's filters show of the ambient tints; none: nothing.
        std::function<std::string(const Source&)> ambient_key = {};
        // The picture each slideshow showed last that was ready (the images phase's).
        const std::map<Uuid, std::string>* slideshow_last_shown = nullptr;
        // The automatic key colour the reader found in each still picture, by path.
        const std::map<std::string, render::AutoKey, std::less<>>* picture_auto_keys = nullptr;
        // Where each source's chain tells its time, under "filters: " and the source's name;
        // none: nowhere.
        render::RenderStats* stats = nullptr;
    };
    // Walks the sources; each chain's passes go to the card as it ends, so its time (on a card
    // that draws as it is handed the work, the drawing too) is its source's own.
    void run(const Frame& frame);

    const render::FilteredLayerPictures& pictures() const { return pictures_; }
    // The visible slides of filtered slideshows, after the slideshows' filters.
    const render::FilteredSlidePictures& slide_pictures() const { return slides_; }
    const render::FilterPhaseState& state() const { return state_; }
    // The pictures of text and colour layers drawn for their filters to take in.
    const render::LayerTextures& layer_textures() const { return layer_textures_; }
    // The generated sources' own pictures of the last tick, before their filters: auroras,
    // input overlays, visualizers (at the main canvas's size) and neon signs, for the picture
    // stores' lookups.
    render::GeneratedLookups take_generated_lookups() { return std::exchange(lookups_, {}); }
    // A drawing (the program, a preview, a projector) lays out these sources at `time_ms`: an
    // aurora among them animates for the next second although the program does not show it.
    void note_drawn(std::span<const Uuid> sources, int64_t time_ms);
    // An aurora's glow still eases towards its colours (or follows a sound).
    bool auroras_fading() const { return chat_overlay::aurora_fading(auroras_); }
    // Filter chains that failed on the last frames, oldest first; taking empties the list.
    std::vector<std::string> take_failures() { return std::exchange(failures_, {}); }

    std::optional<render::ChainInput> make_input(const render::PhaseSource& source,
                                                 const render::SourceStyle& style,
                                                 render::InputKind kind, double reference_height,
                                                 render::PhaseTouches& touches) override;
    ChainRun run_chain(const render::PhaseSource& source, const render::ChainInput& input,
                       uint64_t seed, bool outer_effect) override;
    std::optional<render::LiveInput> live_record(const render::PhaseSource& source) override;
    std::optional<Stored> stored_picture(const std::string& path) override;
    std::optional<std::string> picked_file(const render::PhaseSource& source) override;
    ChainRun run_linked_chain(const render::PhaseSource& source, const render::ChainInput& input,
                              uint64_t seed) override;
    std::optional<std::string> slide_in_use(const Uuid& slideshow) override;
    // An aurora's or input overlay's picture the walk drew this tick, or a visualizer's picture
    // of the tick, for the linked sources that filter it.
    std::optional<Generated> generated_texture(const render::PhaseSource& source,
                                               const render::PhaseTouches& touches) override;
    ChainRun run_slide_chain(const render::PhaseSource& source, const render::ChainInput& input,
                             uint64_t seed) override;
    // A plain text's letters or a colour's fill, for a linked source's filters.
    std::optional<render::ChainInput> own_picture(const render::PhaseSource& source,
                                                  const render::SourceStyle& style,
                                                  render::InputKind kind, double reference_height,
                                                  render::PhaseTouches& touches) override;
    // A text or timer source drawn as a neon sign is filtered from the sign's picture.
    std::optional<render::ChainInput> neon_sign(const render::PhaseSource& source) override;
    // The filtered picture of a source whose filters ran over its neon sign this tick.
    const render::FilteredLayerPicture* filtered_sign(const Uuid& source) const;

  private:
    // A colour source's fill at its style's size, kept among the layer textures.
    std::optional<render::ChainInput> colour_input(const Source& source,
                                                   const render::PhaseSource& phase,
                                                   const render::SourceStyle& style,
                                                   render::PhaseTouches& touches);
    std::optional<render::ChainInput> text_input(const Source& source,
                                                 const render::SourceStyle& style,
                                                 double reference_height,
                                                 render::PhaseTouches& touches);
    std::optional<render::ChainInput> aurora_input(const Source& source,
                                                   const render::PhaseSource& phase,
                                                   double reference_height,
                                                   render::PhaseTouches& touches);
    // An input overlay's keys, buttons and sticks from the tick's one input snapshot.
    std::optional<render::ChainInput> input_overlay_input(const Source& source,
                                                          render::PhaseTouches& touches);
    // The overlays' layouts and the hub's watch list brought up to the frame, and the input every
    // overlay of the frame draws.
    void take_overlay_input(const ModelState& snapshot);
    // The LED board of a text's tinted letters; none when the look cannot be drawn.
    // `own_colours`: the lamps keep the letters' colours (a gradient fill), else the text's colour.
    std::optional<render::PictureTexture> led_lettering(const Source& source,
                                                        const render::PictureTexture& tinted,
                                                        double reference_height, double scale,
                                                        bool own_colours);
    // Brings every aurora's colours, sound and clock up to the frame's time.
    void update_auroras(const ModelState& snapshot);
    std::optional<render::SizedPicture> resolve(const render::ChainInput& input) const;
    // The source's filters over the input; `passed` tells, once the input was found, whether no
    // filter drew a pass (the output is then the input itself).
    ChainRun run_filters(const render::PhaseSource& source, const render::ChainInput& input,
                         uint64_t seed, std::optional<bool>& passed);
    // `chain` run, its passes handed to the card, and its time told under the source's name.
    ChainRun timed_chain(const render::PhaseSource& source, const std::function<ChainRun()>& chain);
    // The frame's slideshows, each placed at the frame's time, for the slides' walk.
    void add_slideshows(const Frame& frame, render::FilterPhaseSnapshot& snapshot);
    const DrawnNeonSign* sign_of(const Uuid& source) const;
    WGPUCommandEncoder encoder();
    void submit();
    void keep_pictures();
    // The lookups of the generated pictures the tick has, every other one let go.
    void keep_lookups();
    // A source without filters whose layers show the phase's own drawing of it (an aurora, an
    // LED lettered text).
    bool shows_own_input(const Uuid& id, const render::ChainInput& input) const;
    // The phase's record of a source, made again only when the collection's record changes.
    std::shared_ptr<const render::PhaseSource> phase_source(const Shared<Source>& source);
    // The record with the frame's ambient key of the source's filters in its filters' text.
    std::shared_ptr<const render::PhaseSource> ambient_keyed(
        std::shared_ptr<const render::PhaseSource> made, const Source& source) const;
    // The record of a source its layers cut, keyed apart from the chain's.
    std::shared_ptr<const render::PhaseSource> layer_cut_keyed(
        std::shared_ptr<const render::PhaseSource> made) const;

    Kit kit_;
    render::FilterPhaseState state_;
    render::LayerTextures layer_textures_;
    render::GeneratedTextures generated_;  // the auroras' and input overlays' pictures
    render::GeneratedLookups lookups_;
    // Made with the first input overlay the program meets, over the process's input hub.
    std::unique_ptr<render::LiveInputOverlays> overlays_;
    input::InputSnapshot overlay_input_;
    chat_overlay::AuroraState auroras_;
    // The sources on the program this tick: an aurora nobody sees keeps its picture.
    std::set<Uuid> on_program_;
    // When a drawing last laid out each source that has a generated picture.
    std::unordered_map<Uuid, int64_t, render::UuidHash> drawn_at_;
    render::FilteredLayerPictures pictures_;
    render::FilteredSlidePictures slides_;
    // The slide each slideshow stands on this frame while its current one is not decoded.
    std::map<Uuid, std::string> slides_in_use_;
    // Sources whose filters drew no pass: their result is their own picture, alpha and all.
    render::UuidSet passed_through_;
    // Live sources whose crop filters their layers' own crops draw this tick: no chain runs for
    // them, as nothing reads their filtered picture.
    render::UuidSet cut_by_layers_;
    // Held with the collection's record it was made from, so no later record can take its
    // address and pass for it.
    std::unordered_map<Uuid, std::pair<Shared<Source>, std::shared_ptr<const render::PhaseSource>>,
                       render::UuidHash>
        phase_sources_;
    gpu::Owned<WGPUCommandEncoder> encoder_;
    std::vector<std::string> failures_;
    const Frame* frame_ = nullptr;
};

// Shader filters' effects for the layer filter chain: their pipelines, kept by program text
// (bounded), and the runner the chain records them with. The frame's clock is set each tick.
struct ProgramShaderEffects {
    ProgramShaderEffects(render::PassRenderer& passes, render::LayerFilterCaches& caches,
                         gpu::Device& device, WGPUPipelineLayout layout);
    render::EffectPipelines pipelines;
    render::ShaderEffectRunner runner;
};

}  // namespace tandra::clock
