#include "output/gpu_input/vaapi_device.h"

#include <fmt/format.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/buffer.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixfmt.h>
}

#include <utility>
#include <vector>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {
namespace {

struct BufferRef {
    AVBufferRef* ref = nullptr;
    BufferRef() = default;
    explicit BufferRef(AVBufferRef* r) : ref(r) {}
    BufferRef(BufferRef&& other) noexcept : ref(std::exchange(other.ref, nullptr)) {}
    BufferRef& operator=(BufferRef&& other) noexcept {
        if (this != &other) {
            av_buffer_unref(&ref);
            ref = std::exchange(other.ref, nullptr);
        }
        return *this;
    }
    ~BufferRef() { av_buffer_unref(&ref); }
};

struct GraphFree {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;

// One "buffer" -> "scale_vaapi" -> "buffersink" graph; its output pool is the sink's.
struct Scaler {
    GraphPtr graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t pool = 0;
};

class VaapiDevice : public CardDevice {
  public:
    explicit VaapiDevice(AVBufferRef* device) : device_(device) {}

    Result<size_t> make_pool(uint32_t width, uint32_t height) override {
        BufferRef frames(av_hwframe_ctx_alloc(device_.ref));
        if (frames.ref == nullptr) {
            return fail("can't make a surface pool");
        }
        auto* pool = reinterpret_cast<AVHWFramesContext*>(frames.ref->data);
        pool->format = AV_PIX_FMT_VAAPI;
        pool->sw_format = AV_PIX_FMT_NV12;
        pool->width = static_cast<int>(width);
        pool->height = static_cast<int>(height);
        pool->initial_pool_size = 0;
        if (const int made = av_hwframe_ctx_init(frames.ref); made < 0) {
            return fail(fmt::format("the driver refused NV12 surfaces at {}x{} ({})", width, height,
                                    ffmpeg_error_text(made)));
        }
        pools_.push_back(std::move(frames));
        return pools_.size() - 1;
    }

    Result<size_t> make_scaler(size_t from, uint32_t width, uint32_t height) override {
        if (from >= pools_.size()) {
            return fail("no such pool");
        }
        const auto* input = reinterpret_cast<const AVHWFramesContext*>(pools_[from].ref->data);
        const auto failed = [&](int code) {
            return fail(fmt::format("no scaler on the card for {}x{} to {}x{} ({})", input->width,
                                    input->height, width, height, ffmpeg_error_text(code)));
        };
        Scaler scaler;
        scaler.width = width;
        scaler.height = height;
        scaler.graph.reset(avfilter_graph_alloc());
        if (!scaler.graph) {
            return failed(AVERROR(ENOMEM));
        }
        const std::string source_args =
            fmt::format("video_size={}x{}:pix_fmt={}:time_base=1/1:pixel_aspect=1/1", input->width,
                        input->height, static_cast<int>(AV_PIX_FMT_VAAPI));
        if (const int made =
                avfilter_graph_create_filter(&scaler.source, avfilter_get_by_name("buffer"), "in",
                                             source_args.c_str(), nullptr, scaler.graph.get());
            made < 0) {
            return failed(made);
        }
        AVBufferSrcParameters* parameters = av_buffersrc_parameters_alloc();
        if (parameters == nullptr) {
            return failed(AVERROR(ENOMEM));
        }
        parameters->format = AV_PIX_FMT_VAAPI;
        parameters->hw_frames_ctx = pools_[from].ref;
        const int set = av_buffersrc_parameters_set(scaler.source, parameters);
        av_free(parameters);
        if (set < 0) {
            return failed(set);
        }
        const AVFilter* scale = avfilter_get_by_name("scale_vaapi");
        if (scale == nullptr) {
            return failed(AVERROR_FILTER_NOT_FOUND);
        }
        AVFilterContext* scaling = nullptr;
        const std::string scale_args = fmt::format("w={}:h={}:format=nv12", width, height);
        if (const int made = avfilter_graph_create_filter(
                &scaling, scale, "scale", scale_args.c_str(), nullptr, scaler.graph.get());
            made < 0) {
            return failed(made);
        }
        if (const int made =
                avfilter_graph_create_filter(&scaler.sink, avfilter_get_by_name("buffersink"),
                                             "out", nullptr, nullptr, scaler.graph.get());
            made < 0) {
            return failed(made);
        }
        if (int linked = avfilter_link(scaler.source, 0, scaling, 0); linked < 0) {
            return failed(linked);
        }
        if (int linked = avfilter_link(scaling, 0, scaler.sink, 0); linked < 0) {
            return failed(linked);
        }
        if (const int configured = avfilter_graph_config(scaler.graph.get(), nullptr);
            configured < 0) {
            return failed(configured);
        }
        AVBufferRef* output = av_buffersink_get_hw_frames_ctx(scaler.sink);
        if (output == nullptr) {
            return failed(AVERROR(EINVAL));
        }
        pools_.emplace_back(av_buffer_ref(output));
        if (pools_.back().ref == nullptr) {
            pools_.pop_back();
            return failed(AVERROR(ENOMEM));
        }
        scaler.pool = pools_.size() - 1;
        scalers_.push_back(std::move(scaler));
        return scalers_.back().pool;
    }

    Result<FramePtr> upload(size_t pool, const AVFrame& picture) override {
        if (pool >= pools_.size()) {
            return fail("no such pool");
        }
        FramePtr surface(av_frame_alloc());
        if (!surface) {
            return fail(ffmpeg_error_text(AVERROR(ENOMEM)));
        }
        if (const int taken = av_hwframe_get_buffer(pools_[pool].ref, surface.get(), 0);
            taken < 0) {
            return fail(fmt::format("no free surface ({})", ffmpeg_error_text(taken)));
        }
        if (const int copied = av_hwframe_transfer_data(surface.get(), &picture, 0); copied < 0) {
            return fail(fmt::format("the picture couldn't be copied to the card ({})",
                                    ffmpeg_error_text(copied)));
        }
        surface->pts = picture.pts;
        return surface;
    }

    Result<FramePtr> scale(size_t index, const AVFrame& picture) override {
        if (index >= scalers_.size()) {
            return fail("no such rung");
        }
        Scaler& scaler = scalers_[index];
        const auto failed = [&](int code) {
            return fail(fmt::format("the card couldn't scale the picture to {}x{} ({})",
                                    scaler.width, scaler.height, ffmpeg_error_text(code)));
        };
        FramePtr in(av_frame_clone(&picture));
        if (!in) {
            return failed(AVERROR(ENOMEM));
        }
        if (const int added =
                av_buffersrc_add_frame_flags(scaler.source, in.get(), AV_BUFFERSRC_FLAG_KEEP_REF);
            added < 0) {
            return failed(added);
        }
        FramePtr out(av_frame_alloc());
        if (!out) {
            return failed(AVERROR(ENOMEM));
        }
        if (const int got = av_buffersink_get_frame(scaler.sink, out.get()); got < 0) {
            return failed(got);
        }
        return out;
    }

    Result<FramePtr> download(const AVFrame& picture) override {
        FramePtr back(av_frame_alloc());
        if (!back) {
            return fail(ffmpeg_error_text(AVERROR(ENOMEM)));
        }
        back->format = AV_PIX_FMT_NV12;
        if (const int copied = av_hwframe_transfer_data(back.get(), &picture, 0); copied < 0) {
            return fail(fmt::format("the picture couldn't be brought back from the card ({})",
                                    ffmpeg_error_text(copied)));
        }
        return back;
    }

    AVBufferRef* frames_context(size_t pool) const override {
        return pool < pools_.size() ? pools_[pool].ref : nullptr;
    }

    ~VaapiDevice() override {
        // The graphs hold surfaces of the pools; they go first, the device last.
        scalers_.clear();
        pools_.clear();
    }

  private:
    BufferRef device_;
    std::vector<BufferRef> pools_;
    std::vector<Scaler> scalers_;
};

}  // namespace

Result<std::unique_ptr<CardDevice>> open_vaapi_device(const std::optional<std::string>& node) {
    AVBufferRef* device = nullptr;
    const int made = av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI,
                                            node ? node->c_str() : nullptr, nullptr, 0);
    if (made < 0) {
        if (node) {
            return fail(fmt::format("no VA-API device on {} ({})", *node, ffmpeg_error_text(made)));
        }
        return fail(fmt::format("no VA-API device ({})", ffmpeg_error_text(made)));
    }
    return std::unique_ptr<CardDevice>(std::make_unique<VaapiDevice>(device));
}

}  // namespace tandra::output
