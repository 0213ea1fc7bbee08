#pragma once
// A capture device's thread stood in for by the test: the capture handle a camera feed gets, and
// the pictures the test delivers through it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "render/frame/program/tests/frames/colour_clips.h"
#include "media/capture/capture_handle.h"
#include "media/capture/capture_shared.h"
#include "media/open/interrupt_guard.h"

namespace tandra::clip_testing {

// A capture as its thread shares it; the test stands in for the thread.
struct StandInCapture {
    std::shared_ptr<CaptureShared> shared = std::make_shared<CaptureShared>();

    std::unique_ptr<CaptureHandle> handle() const {
        return std::make_unique<CaptureHandle>(shared, interrupt_guard_new(5, 0, cancel_flag_new()),
                                               std::make_shared<DeviceGate>());
    }
    // A block of RGBA pixels said to be `width` x `height`, of `bytes` bytes.
    void deliver_rgba(uint32_t width, uint32_t height, size_t bytes, const Pixel& bgra) const {
        auto pixels = std::make_shared<std::vector<uint8_t>>();
        for (size_t i = 0; i < bytes; ++i) {
            const size_t channel = i % 4;
            pixels->push_back(channel == 3 ? bgra[3] : bgra[2 - channel]);
        }
        auto latest = std::make_shared<LatestPicture>();
        latest->width = width;
        latest->height = height;
        latest->picture = source_pictures::Rgba{std::move(pixels)};
        publish(std::move(latest));
    }
    // Another record of pixels under the number of the frame published last, as a capture that
    // hands one frame over twice.
    void deliver_rgba_again(uint32_t width, uint32_t height, const Pixel& bgra) const {
        std::optional<uint64_t> last;
        {
            std::scoped_lock hold(shared->latest_lock);
            last = shared->latest ? shared->latest->number : std::nullopt;
        }
        deliver_rgba(width, height, size_t{width} * height * 4, bgra);
        std::scoped_lock hold(shared->latest_lock);
        auto again = std::make_shared<LatestPicture>(*shared->latest);
        again->number = last;
        shared->latest = std::move(again);
    }
    void deliver(PlanesPictureRef picture) const {
        auto latest = std::make_shared<LatestPicture>();
        latest->width = picture->width();
        latest->height = picture->height();
        latest->picture = source_pictures::Decoded{std::move(picture)};
        publish(std::move(latest));
    }
    // Numbered as a capture numbers its frames, from 1; told to the frame notify as the
    // capture's thread tells it.
    void publish(std::shared_ptr<LatestPicture> latest) const {
        {
            std::scoped_lock hold(shared->latest_lock);
            latest->number = ++shared->frames;
            shared->latest = std::move(latest);
        }
        std::scoped_lock hold(shared->sinks_lock);
        if (shared->sinks.notify) {
            shared->sinks.notify();
        }
    }
};

}  // namespace tandra::clip_testing
