#pragma once
// A program renderer whose pictures arrive only after it was asked `loads_left` times whether any
// are still loading; a drawing made before then shows nothing of them, which it remembers.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "clock/program_source.h"

namespace tandra::shot_testing {

class LoadingRenderer final : public clock::ProgramRenderer {
  public:
    explicit LoadingRenderer(int loads) : loads_left(loads) {}
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t width,
                                           uint32_t height) override {
        if (loads_left.load() > 0) {
            drawn_before_loaded = true;
        }
        clock::DrawnFrame frame;
        frame.width = width;
        frame.height = height;
        frame.stride = uint64_t{width} * 4;
        frame.pixels.assign(frame.stride * height, 255);
        return frame;
    }
    Result<clock::ShotPixels> take_screenshot(const std::shared_ptr<const void>&,
                                              const clock::ShotAsk&, int64_t) override {
        if (loads_left.load() > 0) {
            drawn_before_loaded = true;
        }
        return clock::ShotPixels{std::vector<uint8_t>(64 * 36 * 4, 255), 64, 36};
    }
    bool pictures_loading() const override {
        int left = loads_left.load();
        while (left > 0 && !loads_left.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }

    mutable std::atomic<int> loads_left;
    std::atomic<bool> drawn_before_loaded{false};
};

}  // namespace tandra::shot_testing
