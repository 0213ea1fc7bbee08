#include "model/clip_wall/clip_wall_ops.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/saturate.h"
#include "model/clip_wall/clip_wall_layout.h"

namespace tandra {

namespace {

// Applies one operation to a copy of the state.
class Apply {
  public:
    Apply(const ClipWallSettings& settings, double width, double height, double pixels_per_unit,
          int64_t now_ms)
        : settings_(settings),
          state_(settings.state),
          grid_(wall_grid(settings, width, height, pixels_per_unit)),
          width_(width),
          height_(height),
          pixels_per_unit_(pixels_per_unit),
          now_(now_ms) {}

    WallState result() && { return std::move(state_); }

    void operator()(const wall_ops::SetFolder&) {}

    void operator()(const wall_ops::Pause&) {
        Drift& d = state_.drift;
        if (d.paused) {
            return;
        }
        d.value_ms = drift_time_ms(d, now_);
        d.anchor_ms = now_;
        d.paused = true;
    }

    void operator()(const wall_ops::Resume&) {
        Drift& d = state_.drift;
        if (!d.paused) {
            return;
        }
        if (d.anchor_ms != 0) {
            // What the easing-out after the pause moved (drift_time_ms's paused rule).
            d.value_ms = drift_time_ms(d, now_);
        }
        d.anchor_ms = now_;
        d.paused = false;
    }

    void operator()(const wall_ops::ToggleDrift&) {
        if (state_.drift.paused) {
            (*this)(wall_ops::Resume{});
        } else {
            (*this)(wall_ops::Pause{});
        }
    }

    void operator()(const wall_ops::Highlight& op) {
        if (op.tile && state_.highlight && same_tile(grid_, *op.tile, *state_.highlight)) {
            return;
        }
        if (!op.tile && !state_.highlight) {
            return;
        }
        state_.highlight = op.tile;
        state_.highlight_at_ms = now_;
    }

    void operator()(const wall_ops::DimOthers& op) {
        if (op.on != state_.dim_others) {
            state_.dim_others = op.on;
            state_.dim_at_ms = now_;
        }
    }

    void operator()(const wall_ops::Swap& op) {
        if (op.show) {
            take_tile(state_.swaps, op.tile);
            state_.swaps[op.tile] = *op.show;
            take_tile(state_.swapped_copy, op.tile);
            state_.swapped_copy[op.tile] = copy_of(op.tile);
            take_tile(state_.unswaps, op.tile);
            return;
        }
        if (std::optional<Uuid> shown = take_tile(state_.swaps, op.tile)) {
            take_tile(state_.unswaps, op.tile);
            state_.unswaps[op.tile] = {*shown, now_};
        }
        take_tile(state_.swapped_copy, op.tile);
    }

    void operator()(const wall_ops::Focus& op) {
        state_.focus_finish = op.finish && op.tile.has_value();
        state_.pull_back = false;
        if (op.tile && state_.focus && same_tile(grid_, *op.tile, state_.focus->tile)) {
            return;
        }
        if (!state_.focus && !op.tile) {
            return;
        }
        state_.focus_from = state_.focus;
        state_.focus = op.tile ? std::optional(focus_on(*op.tile)) : std::nullopt;
        state_.focus_at_ms = now_;
    }

    void operator()(const wall_ops::PullBack& op) {
        const std::optional<uint32_t> tile =
            op.tile ? op.tile : (state_.focus ? std::optional(state_.focus->tile) : std::nullopt);
        if (!tile) {
            return;
        }
        state_.focus_from = state_.focus && same_tile(grid_, *tile, state_.focus->tile)
                                ? WallFocus{*tile, state_.focus->col, state_.focus->row}
                                : focus_on(*tile);
        state_.focus.reset();
        state_.focus_finish = false;
        state_.pull_back = true;
        state_.focus_at_ms = now_;
    }

    void operator()(const wall_ops::Reshuffle&) {
        if (state_.reshuffles < std::numeric_limits<uint32_t>::max()) {
            ++state_.reshuffles;
        }
        state_.reshuffle_at_ms = now_;
        state_.press_ms.push_back(now_);
        if (state_.press_ms.size() > kept_presses) {
            state_.press_ms.erase(state_.press_ms.begin(),
                                  state_.press_ms.end() - static_cast<ptrdiff_t>(kept_presses));
        }
    }

    void operator()(const wall_ops::Reset&) {
        WallState fresh;
        fresh.drift = state_.drift;
        fresh.reshuffles = state_.reshuffles;
        fresh.reshuffle_at_ms = state_.reshuffle_at_ms;
        fresh.press_ms = std::move(state_.press_ms);
        state_ = std::move(fresh);
    }

    void operator()(const wall_ops::BuildOut& op) {
        // The copy already meant by the view, when the centre is the tile it shows.
        const std::optional<WallFocus>& meant = state_.focus ? state_.focus : state_.focus_from;
        const std::optional<uint32_t> tile =
            op.tile ? op.tile : (meant ? std::optional(meant->tile) : std::nullopt);
        if (!tile) {
            return;
        }
        const TileCopy copy = meant && same_tile(grid_, *tile, meant->tile)
                                  ? TileCopy{meant->col, meant->row}
                                  : copy_of(*tile);
        state_.build = WallBuild{copy.first, copy.second, saturating_add(now_, op.delay_ms)};
    }

  private:
    TileCopy copy_of(uint32_t tile) const {
        return nearest_copy(settings_, grid_, width_, height_, pixels_per_unit_, tile, now_);
    }

    WallFocus focus_on(uint32_t tile) const {
        const TileCopy copy = copy_of(tile);
        return {tile, copy.first, copy.second};
    }

    // Removes the entry of the tile (under whichever number names it), giving its value.
    template <typename T>
    std::optional<T> take_tile(std::map<uint32_t, T>& map, uint32_t tile) const {
        std::optional<T> taken;
        for (auto it = map.begin(); it != map.end();) {
            if (same_tile(grid_, it->first, tile)) {
                if (!taken) {
                    taken = std::move(it->second);
                }
                it = map.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

    const ClipWallSettings& settings_;
    WallState state_;
    WallGrid grid_;
    double width_;
    double height_;
    double pixels_per_unit_;
    int64_t now_;
};

}  // namespace

WallState apply_wall_op(const ClipWallSettings& settings, const ClipWallOp& op, double width,
                        double height, double pixels_per_unit, int64_t now_ms) {
    Apply apply(settings, width, height, pixels_per_unit, now_ms);
    std::visit(apply, op);
    return std::move(apply).result();
}

WallLayoutFrame wall_layout_frame(const ClipWallSettings& settings, const Canvas* main_canvas) {
    WallLayoutFrame frame;
    if (main_canvas != nullptr && main_canvas->resolution.height != 0) {
        frame.width = std::max(static_cast<double>(main_canvas->resolution.width) /
                                   static_cast<double>(main_canvas->resolution.height),
                               0.000001);
        frame.pixels_per_unit = static_cast<double>(main_canvas->reference_height_px);
    }
    if (settings.size) {
        frame.width = settings.size->first;
        frame.height = settings.size->second;
    }
    return frame;
}

std::optional<Value> wall_state_value(const WallState& state) {
    if (state == WallState{}) {
        return std::nullopt;
    }
    return Value(PropertyOpaque{write_wall_state(state)});
}

std::vector<Uuid> wall_shown_nodes(const Source& node) {
    std::vector<Uuid> out;
    if (node.type_id != clip_wall_type_id) {
        return out;
    }
    for (const auto& [tile, id] : read_wall_state(node.props).swaps) {
        out.push_back(id);
    }
    return out;
}

}  // namespace tandra
