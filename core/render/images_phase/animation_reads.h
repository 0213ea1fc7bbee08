#pragma once
// The animation reader: asked once about each picture file an image source shows, it answers
// whether the file holds frames to play. No decoder here reads animated files yet, so every
// answer is "not animated" and each picture shows its first frame; an animated decoder takes
// this place without changing the images phase.

#include <string>
#include <utility>
#include <vector>

#include "render/stills/animation_updates.h"

namespace tandra::render {

class AnimationReads {
  public:
    virtual ~AnimationReads() = default;
    virtual void ask(const std::string& path) = 0;
    // The answers so far, never waiting.
    virtual std::vector<std::pair<std::string, AnimationResult>> take_answers() = 0;
};

class StillOnlyAnimationReads final : public AnimationReads {
  public:
    void ask(const std::string& path) override { answers_.emplace_back(path, NotAnimated{}); }
    std::vector<std::pair<std::string, AnimationResult>> take_answers() override {
        return std::exchange(answers_, {});
    }

  private:
    std::vector<std::pair<std::string, AnimationResult>> answers_;
};

}  // namespace tandra::render
