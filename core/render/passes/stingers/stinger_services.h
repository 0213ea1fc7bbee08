#pragma once
// The transition draw's services with the stinger players' frames: a stinger (or its "file"
// matte) is looked up by its video path among the frames on the card; everything else is asked
// of the services given, or of the draw's stand-ins without them.

#include <optional>
#include <string_view>

#include "render/passes/stingers/stinger_pictures.h"
#include "render/passes/transitions/draw_transition.h"

namespace tandra::render {

class StingerTransitionServices final : public TransitionServices {
  public:
    StingerTransitionServices(const StingerPictures& pictures, TransitionServices* rest = nullptr)
        : pictures_(pictures), rest_(rest) {}

    std::optional<GpuPicture> stinger_frame(std::string_view path) override {
        return pictures_.picture(path);
    }
    std::optional<EffectPass> effect_pass(const RunningTransition& transition, double progress,
                                          uint32_t width, uint32_t height,
                                          int64_t now_ms) override {
        return rest_ ? rest_->effect_pass(transition, progress, width, height, now_ms)
                     : std::nullopt;
    }
    std::optional<GpuPicture> decoded_picture(std::string_view path) override {
        return rest_ ? rest_->decoded_picture(path) : std::nullopt;
    }
    std::optional<SceneGroups> planned_scene(const RunningTransition& transition,
                                             const Uuid& from_scene, int64_t now_ms) override {
        return rest_ ? rest_->planned_scene(transition, from_scene, now_ms) : std::nullopt;
    }

  private:
    const StingerPictures& pictures_;
    TransitionServices* rest_;
};

}  // namespace tandra::render
