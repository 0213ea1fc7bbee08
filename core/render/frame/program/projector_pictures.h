#pragma once
// The projector windows' pictures, drawn on the clock's renderer: once a tick the program (its
// own frame, re-rendered at the projector's size), the studio-mode preview or one scene, each at
// the main canvas's shape fitted into the window; and in the projector pump's passes between
// ticks one source alone at its own picture's shape, drawn again only when that source has a
// new picture or the window another size. A projector whose window has a surface of its own is
// presented there, centred; the others are read back, stored into the renderer's projector
// registry, and their windows called back. A projector whose scene or source is gone is marked
// gone instead.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/frame/program/window_presenters.h"
#include "output/projectors/projector_registry.h"
#include "output/projectors/source_projector_scene.h"
#include "model/state/model_state.h"
#include "render/card/presentation/present_preview.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::clock {

// The stage time total a projector's present onto its window's surface adds to.
inline constexpr std::string_view projector_present_stage = "projector present";

// What the renderer knows of a live source's picture.
struct ProjectedSourceFacts {
    // The size of its current picture; none while it has none.
    std::function<std::optional<std::pair<uint32_t, uint32_t>>(const Uuid&)> picture_size;
    // Changes with every new picture.
    std::function<uint64_t(const Uuid&)> picture_marker;
    // Between ticks: the source's picture brought up to the newest its feed handed over; true
    // when a new one went up. None: a source projector shows what the last tick brought.
    std::function<bool(const ModelState&, const Uuid&)> refresh_picture;
    // A source projector looks at its source at this Unix time, picture or not, so that the
    // renderer keeps the source running while the window shows it.
    std::function<void(const Uuid&, int64_t unix_ms)> note_viewed;
};

// The window surfaces bound for projector windows, on the clock thread for one tick.
struct ProjectorSurfaces {
    render::SurfaceMap& surfaces;
    // The present road into them; the last-presented record given is the projectors' own.
    std::function<render::PresentContext(std::optional<render::LastPresented>&)> context;
};

class ProjectorPictures {
  public:
    // `projectors` may be null: then there is nothing to draw.
    ProjectorPictures(render::FrameRoad& road, render::FramePhases& phases,
                      std::shared_ptr<ProjectorRegistry> projectors, ProjectedSourceFacts facts);
    ~ProjectorPictures();

    // `surfaces`: none, every projector is read back. `program`: the program's frame of this
    // tick, which the program's projectors show; none while nothing is on air. A projector is
    // drawn again only when what it shows changed (its size, the collection's revision, its
    // scene, its source's picture) or, with `force`, when the picture moves by itself.
    // The tick also notes each new picture of a shown source in the process's frame signal
    // (which wakes the pump), and when it drew the program (`program_drawn`), the age of those
    // pictures for the projectors' main-preview statistics. The text of the last drawing that
    // failed; its projector keeps its picture.
    std::optional<std::string> draw(const ModelState& state, int64_t unix_ms, bool force,
                                    const std::optional<ProjectorSurfaces>& surfaces,
                                    const std::optional<WindowPicture>& program,
                                    bool program_drawn);

    // The pump's pass: each shown source projector's source noted as viewed and brought up to
    // its feed's newest picture, then every one whose source has a picture it has not shown at its
    // size drawn, with its pump statistics. The text of the last drawing that failed; its projector
    // keeps its picture.
    std::optional<std::string> draw_sources(const ModelState& state, int64_t unix_ms,
                                            const std::optional<ProjectorSurfaces>& surfaces);

    // The sources shown source projectors show: kept running although no scene on air holds
    // them.
    std::vector<Uuid> shown_sources() const;

    // Whether a shown projector of a scene, or of the studio-mode preview's scene, shows a
    // source that `counts` at `unix_ms`.
    bool own_scenes_show(const ModelState& state, int64_t unix_ms,
                         bool (*counts)(const Source&)) const;

  private:
    struct Drawn {
        uint64_t marker = 0;
        std::pair<uint32_t, uint32_t> size;
        // Onto the window's surface rather than read back: a window that loses its surface
        // has no picture to pull until one is drawn for it.
        bool on_surface = false;
    };
    // One projector's own: its frame state (its frames never count as the program's nor as
    // another projector's), the private scene of a source projector and what it drew last.
    struct Own {
        render::FramePassState state;
        SourceProjectorIds ids;
        std::optional<Drawn> drawn;
        // Whether its window had a surface last tick; none before the first.
        std::optional<bool> on_surface;
    };
    struct Target;

    Own& own_of(uint32_t projector);
    // Why the drawing failed; none when it was drawn or had nothing new to draw.
    std::optional<std::string> draw_one(const ModelState& state, int64_t unix_ms,
                                        const ProjectorWork& projector,
                                        const std::optional<ProjectorSurfaces>& surfaces,
                                        const std::optional<WindowPicture>& program);
    std::optional<Target> target_of(const ModelState& state, const ProjectorWork& projector,
                                    Own& own, const std::optional<WindowPicture>& program,
                                    bool on_surface);

    render::FrameRoad& road_;
    // The scenes' projectors compose the live sources of what they show; a source projector
    // shows the live picture the program's tick or the pump's refresh brought.
    std::unique_ptr<render::FramePhases> scene_phases_;
    std::unique_ptr<render::FramePhases> source_phases_;
    std::shared_ptr<ProjectorRegistry> projectors_;
    ProjectedSourceFacts facts_;
    std::unordered_map<uint32_t, Own> own_;
    // Each shown source's picture marker when the frame signal last heard of it, the signal's
    // count of its arrivals then, and whether its feed stamps its pictures itself (the count
    // moved without the tick's telling).
    struct SignalledPicture {
        uint64_t marker = 0;
        uint64_t arrivals = 0;
        bool stamped_by_feed = false;
    };
    std::map<Uuid, SignalledPicture> signalled_markers_;
    std::optional<render::LastPresented> last_presented_;
};

}  // namespace tandra::clock
