#include "clock/windows/window_presents.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "clock/program_frame_step.h"
#include "clock/sources/source_info_publication.h"
#include "clock/windows/surface_presence.h"
#include "clock/windows/window_redraw.h"

namespace tandra::clock {

namespace {

const WindowReport* report_of(const std::vector<WindowReport>& reports, const BoundWindow& window) {
    auto found = std::ranges::find_if(reports, [&](const WindowReport& report) {
        return report.surface == window.surface && report.generation == window.generation;
    });
    return found == reports.end() ? nullptr : &*found;
}

// What each preview's window was last shown, after this tick: a window that drew records the size
// it was drawn at; a window let go, bound anew or failed has nothing presented.
void note_presented_windows(ClockShared& shared, const TickSnapshot& snapshot,
                            const std::vector<BoundWindow>& windows,
                            const std::vector<WindowReport>& reports) {
    auto presented = shared.presented.strict();
    for (size_t key = 0; key < preview_key_count; ++key) {
        std::optional<PresentedPicture>& last = presented->at(key);
        auto window = std::ranges::find_if(
            windows, [&](const BoundWindow& w) { return w.surface == static_cast<uint32_t>(key); });
        if (window == windows.end()) {
            last.reset();
            continue;
        }
        if (last && last->generation != window->generation) {
            last.reset();
        }
        const WindowReport* report = report_of(reports, *window);
        if (!report || report->presence.error) {
            last.reset();
        } else if (report->drew) {
            last = PresentedPicture{window->width, window->height,
                                    report->still_moving ? moving_window_marker
                                                         : snapshot.program_marker,
                                    window->generation};
        }
    }
}

std::string surface_key_text(SurfaceKey key) {
    switch (key.kind) {
        case SurfaceKey::Kind::Main:
            return "Main";
        case SurfaceKey::Kind::Vertical:
            return "Vertical";
        case SurfaceKey::Kind::Studio:
            return "Studio";
        case SurfaceKey::Kind::Projector:
            break;
    }
    return fmt::format("Projector({})", key.projector);
}

// Each window whose presenter was made, or could not be made, on this tick is told of once.
void log_opened_windows(ClockShared& shared, const std::vector<BoundWindow>& windows,
                        const std::vector<WindowReport>& reports) {
    for (const BoundWindow& window : windows) {
        const WindowReport* report = report_of(reports, window);
        const std::optional<SurfaceKey> key = surface_key_from_u32(window.surface);
        if (!report || !key) {
            continue;
        }
        if (report->open_failure) {
            log_line(shared,
                     fmt::format("[present] the {} preview can't be drawn on the graphics card "
                                 "({}); drawn as before\n",
                                 surface_key_text(*key), *report->open_failure));
        } else if (report->retire) {
            log_line(shared,
                     fmt::format("[present] the {} preview is drawn on the graphics card ({}x{})\n",
                                 surface_key_text(*key), window.width, window.height));
        }
    }
}

// Each preview window is composed anew only when what it shows changed or moves; projector
// windows draw their own pictures.
void mark_due_pictures(ClockShared& shared, const TickSnapshot& snapshot,
                       std::vector<BoundWindow>& windows) {
    auto presented = shared.presented.strict();
    for (BoundWindow& window : windows) {
        if (window.surface < preview_key_count) {
            window.picture_due = window_picture_due(window, presented->at(window.surface),
                                                    snapshot.program_marker, snapshot.animating);
        }
    }
}

}  // namespace

void present_bound_windows(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms) {
    std::vector<BoundWindow> windows = shared.surface_bindings.windows_for_tick();
    mark_due_pictures(shared, snapshot, windows);
    if (!windows.empty()) {
        auto settings = shared.present_settings.strict();
        for (BoundWindow& window : windows) {
            for (const auto& [surface, entry] : *settings) {
                if (surface == window.surface) {
                    window.settings = std::make_shared<const PresentTargetSettings>(entry);
                }
            }
        }
    }
    std::vector<WindowReport> reports;
    bool renderer_made = false;
    std::optional<SourceInfoTables> facts;
    {
        auto renderer = shared.renderer_slot.lenient();
        if (*renderer) {
            renderer_made = true;
            reports = (*renderer)->present_windows(snapshot, unix_ms, windows);
            // A preview drawn in its window found the sources' pictures as a program frame
            // does: their sizes are recorded on this road too (the preview lays captures out
            // by them while no program frame is drawn).
            if (std::ranges::any_of(reports, &WindowReport::drew)) {
                facts.emplace();
                (*renderer)->record_source_info(*facts);
                // The detectors see those pictures too: with the main preview in its window no
                // program frame may be drawn at all.
                feed_automation_pictures(shared, **renderer);
            }
            // A projector that failed to draw keeps its picture; its text is the clock's last
            // render error (taken with the renderer held, as the renderer's errors are).
            if (std::optional<std::string> failed = (*renderer)->take_projector_failure()) {
                *shared.error_text.strict() = std::move(*failed);
            }
        }
    }
    if (facts) {
        publish_source_info(shared, std::move(*facts));
    }
    log_opened_windows(shared, windows, reports);
    const std::string failed_start =
        renderer_made ? std::string() : *shared.start_failure.lenient();
    SurfacePresences presences;
    bool drew = false;
    uint64_t previews_drawn = 0;
    for (const BoundWindow& window : windows) {
        const std::optional<SurfaceKey> key = surface_key_from_u32(window.surface);
        if (!key) {
            continue;
        }
        SurfacePresence presence;
        if (const WindowReport* report = report_of(reports, window)) {
            presence = report->presence;
            drew = drew || report->drew;
            previews_drawn += report->drew && window.surface < preview_key_count ? 1 : 0;
        } else if (!failed_start.empty()) {
            presence.error = failed_start;
        } else {
            // Bound; the presenter comes with the renderer.
            presence.report = PresenterReport::Alive;
            presence.status =
                "the presenter was never given anything to draw (waiting for the "
                "renderer)";
        }
        presences.emplace_back(*key, std::move(presence));
    }
    *shared.surface_presences.strict() = std::move(presences);
    note_presented_windows(shared, snapshot, windows, reports);
    shared.surface_bindings.settle_tick(reports);
    if (previews_drawn != 0) {
        shared.stats.strict()->preview_draws += previews_drawn;
    }
    if (drew) {
        call_frame_callback(shared);
    }
}

bool main_preview_in_window(ClockShared& shared) {
    auto presences = shared.surface_presences.strict();
    const SurfacePresence* main = find_presence(*presences, SurfaceKey{SurfaceKey::Kind::Main, 0});
    return main && !main->error;
}

}  // namespace tandra::clock
