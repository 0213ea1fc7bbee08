#pragma once
// A made-up graphics card for the card input: it writes down every request ("device ...",
// "pool 1280x720", "scaler 0 to 640x360", "upload 0", "scale 1", "download") and answers as a
// card would, its "surfaces" being NV12 pictures in memory. Knobs make it fail or spoil pictures.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <fmt/format.h>

#include "output/gpu_input/card_device.h"
#include "output/gpu_input/nv12_pictures.h"

namespace tandra::output::testing {

struct FakeCardScript {
    std::vector<std::string> asked;
    std::optional<std::string> device_failure;  // the open fails with this
    std::optional<std::string> upload_failure;
    std::optional<std::string> download_failure;
    int upload_offset = 0;  // added to every byte the card keeps of an upload
    int scale_offset = 0;   // added to every byte of a scaled picture
    bool download_wrong_size = false;
    bool upload_cropped = false;  // an upload keeps only the picture's top half
    size_t devices_alive = 0;
};

class FakeCardDevice : public CardDevice {
  public:
    explicit FakeCardDevice(std::shared_ptr<FakeCardScript> script) : script_(std::move(script)) {
        ++script_->devices_alive;
    }
    ~FakeCardDevice() override { --script_->devices_alive; }

    Result<size_t> make_pool(uint32_t width, uint32_t height) override {
        script_->asked.push_back(fmt::format("pool {}x{}", width, height));
        pools_.push_back({width, height});
        return pools_.size() - 1;
    }

    Result<size_t> make_scaler(size_t from, uint32_t width, uint32_t height) override {
        script_->asked.push_back(fmt::format("scaler {} to {}x{}", from, width, height));
        scalers_.push_back({width, height});
        pools_.push_back({width, height});
        return pools_.size() - 1;
    }

    Result<FramePtr> upload(size_t pool, const AVFrame& picture) override {
        script_->asked.push_back(fmt::format("upload {}", pool));
        if (script_->upload_failure) {
            return fail(*script_->upload_failure);
        }
        FramePtr kept = copy(picture, script_->upload_offset);
        if (kept && script_->upload_cropped) {
            kept->height = picture.height / 2;
        }
        return kept;
    }

    Result<FramePtr> scale(size_t scaler, const AVFrame& picture) override {
        script_->asked.push_back(fmt::format("scale {}", scaler));
        const auto [width, height] = scalers_.at(scaler);
        FramePtr scaled = TRY(scale_on_cpu(picture, width, height));
        return copy(*scaled, script_->scale_offset);
    }

    Result<FramePtr> download(const AVFrame& picture) override {
        script_->asked.push_back("download");
        if (script_->download_failure) {
            return fail(*script_->download_failure);
        }
        if (script_->download_wrong_size) {
            return scale_on_cpu(picture, static_cast<uint32_t>(picture.width) + 2,
                                static_cast<uint32_t>(picture.height));
        }
        return copy(picture, 0);
    }

    AVBufferRef* frames_context(size_t) const override { return nullptr; }

    static FramePtr copy(const AVFrame& picture, int offset) {
        FramePtr out(av_frame_alloc());
        out->format = AV_PIX_FMT_NV12;
        out->width = picture.width;
        out->height = picture.height;
        out->pts = picture.pts;
        if (av_frame_get_buffer(out.get(), 32) < 0) {
            return nullptr;
        }
        const int rows[2] = {picture.height, picture.height / 2};
        for (int plane = 0; plane < 2; ++plane) {
            for (int y = 0; y < rows[plane]; ++y) {
                const uint8_t* from = picture.data[plane] + y * picture.linesize[plane];
                uint8_t* to = out->data[plane] + y * out->linesize[plane];
                for (int x = 0; x < picture.width; ++x) {
                    to[x] = static_cast<uint8_t>(std::clamp(from[x] + offset, 0, 255));
                }
            }
        }
        return out;
    }

  private:
    std::shared_ptr<FakeCardScript> script_;
    std::vector<std::pair<uint32_t, uint32_t>> pools_;
    std::vector<std::pair<uint32_t, uint32_t>> scalers_;
};

// An opener of the made-up card that writes down the node it was asked for.
inline CardDeviceOpener fake_card_opener(std::shared_ptr<FakeCardScript> script) {
    return [script](const std::optional<std::string>& node) -> Result<std::unique_ptr<CardDevice>> {
        script->asked.push_back("device " + node.value_or("(default)"));
        if (script->device_failure) {
            return fail(*script->device_failure);
        }
        return std::unique_ptr<CardDevice>(std::make_unique<FakeCardDevice>(script));
    };
}

// An NV12 picture with a diagonal ramp (detail everywhere), or one flat level.
inline FramePtr nv12_picture(uint32_t width, uint32_t height, std::optional<uint8_t> flat = {}) {
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_NV12;
    frame->width = static_cast<int>(width);
    frame->height = static_cast<int>(height);
    if (av_frame_get_buffer(frame.get(), 32) < 0) {
        return nullptr;
    }
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            frame->data[0][y * frame->linesize[0] + x] =
                flat ? *flat : static_cast<uint8_t>(16 + (x + y) % 200);
        }
    }
    for (int y = 0; y < frame->height / 2; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            frame->data[1][y * frame->linesize[1] + x] =
                flat ? 128 : static_cast<uint8_t>(64 + (x * 3 + y) % 128);
        }
    }
    return frame;
}

}  // namespace tandra::output::testing
