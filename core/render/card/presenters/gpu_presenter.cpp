#include "render/card/presenters/gpu_presenter.h"

#include <fmt/format.h>

#include "gpu/surface/window_surface.h"
#include "render/card/presenters/device_errands.h"
#include "render/card/presenters/present_pass.h"
#include "render/card/presenters/surface_choices.h"
#include "render/card/presenters/x11_visibility.h"

namespace tandra::present {

void DeviceLossNote::note(std::string text) {
    std::lock_guard lock(lock_);
    if (!text_) {
        text_ = std::move(text);
    }
}

std::optional<std::string> DeviceLossNote::text() const {
    std::lock_guard lock(lock_);
    return text_;
}

void refresh_loss_note(DeviceLossNote& note, const gpu::Device& device) {
    if (std::optional<gpu::DeviceLoss> loss = device.loss()) {
        note.note(loss->message);
    }
}

namespace {

// What the present thread draws with: touched only inside errands, on the device's thread.
struct SurfaceWork {
    gpu::Device& device;
    gpu::WindowSurface surface;
    gpu::SurfaceSettings settings;
    PresentPipeline pipeline;
    std::shared_ptr<DeviceLossNote> loss;
    gpu::Owned<WGPUTexture> acquired;
    gpu::Owned<WGPUCommandEncoder> encoder;
    // True while the window can't be seen (its surface is then not asked for a picture).
    std::function<bool()> hidden;
};

// The text a scope caught, without the prefix the device puts before it.
std::optional<std::string> scope_text(gpu::Device& device, std::string_view what) {
    Result<void> popped = device.pop_error_scope(what);
    if (popped) {
        return std::nullopt;
    }
    std::string text = popped.error().message;
    const std::string prefix = fmt::format("{}: ", what);
    if (text.starts_with(prefix)) {
        text.erase(0, prefix.size());
    }
    return text;
}

// How a window that can't be seen is told: X11 asks the server; a Wayland client is told nothing
// of that here, so its surface is always asked for a picture.
std::function<bool()> hidden_test(const NativeWindow& window) {
    if (window.kind() != NativeWindow::Kind::Xlib) {
        return {};
    }
    return [display = window.connection, id = window.window_id] {
        return x11_window_hidden(display, id);
    };
}

class GpuTarget final : public PresentTarget {
  public:
    GpuTarget(std::shared_ptr<DeviceErrands> errands, SurfaceWork* work)
        : errands_(std::move(errands)), work_(work) {}

    bool run(const std::function<void()>& work) override { return errands_->run(work); }

    void upload_underlay(const PresentPicture* picture) override {
        upload(PictureSlot::Underlay, picture);
    }
    void upload_overlay(const PresentPicture* picture) override {
        upload(PictureSlot::Overlay, picture);
    }

    AcquireResult acquire() override {
        if (work_->hidden && work_->hidden()) {
            work_->acquired = {};
            return AcquireResult{AcquireOutcome::Occluded, std::nullopt, std::nullopt,
                                 std::nullopt};
        }
        gpu::Device& device = work_->device;
        device.push_error_scope(gpu::ErrorFilter::Validation);
        device.push_error_scope(gpu::ErrorFilter::OutOfMemory);
        device.push_error_scope(gpu::ErrorFilter::Internal);
        gpu::SurfaceFrame frame = work_->surface.current_texture();
        AcquireResult result;
        result.internal = scope_text(device, "acquire");
        result.out_of_memory = scope_text(device, "acquire");
        result.validation = scope_text(device, "acquire");
        refresh_loss_note(*work_->loss, device);
        switch (frame.status) {
            case gpu::SurfaceFrameStatus::Optimal:
                result.outcome = AcquireOutcome::Success;
                break;
            case gpu::SurfaceFrameStatus::Suboptimal:
                result.outcome = AcquireOutcome::Suboptimal;
                break;
            case gpu::SurfaceFrameStatus::Timeout:
                result.outcome = AcquireOutcome::Timeout;
                break;
            case gpu::SurfaceFrameStatus::Outdated:
                result.outcome = AcquireOutcome::Outdated;
                break;
            case gpu::SurfaceFrameStatus::Lost:
                result.outcome = AcquireOutcome::Lost;
                break;
            case gpu::SurfaceFrameStatus::Error:
                result.outcome = AcquireOutcome::Validation;
                break;
        }
        if ((result.outcome == AcquireOutcome::Success ||
             result.outcome == AcquireOutcome::Suboptimal) &&
            !frame.texture) {
            result.outcome = AcquireOutcome::Validation;
        }
        work_->acquired = std::move(frame.texture);
        return result;
    }

    void record(const PresentView& view, const std::optional<PresentFrame>& frame) override {
        gpu::Device& device = work_->device;
        const gpu::Procs& procs = device.procs();
        gpu::Owned<WGPUTextureView> target(procs.TextureCreateView(work_->acquired.get(), nullptr),
                                           procs.TextureViewRelease);
        WGPUCommandEncoderDescriptor description{};
        description.label = WGPUStringView{"present", WGPU_STRLEN};
        work_->encoder = gpu::Owned<WGPUCommandEncoder>(
            procs.DeviceCreateCommandEncoder(device.raw(), &description),
            procs.CommandEncoderRelease);
        if (auto recorded = record_present_pass(device, work_->pipeline, work_->encoder.get(),
                                                target.get(), view, frame);
            !recorded) {
            fmt::print(stderr, "[present] the present pass could not be recorded: {}\n",
                       recorded.error().message);
        }
        refresh_loss_note(*work_->loss, device);
    }

    void discard() override {
        work_->encoder = {};
        work_->acquired = {};
    }

    void submit_and_present() override {
        gpu::Device& device = work_->device;
        const gpu::Procs& procs = device.procs();
        gpu::Owned<WGPUCommandBuffer> commands(
            procs.CommandEncoderFinish(work_->encoder.get(), nullptr), procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {commands.get()};
        procs.QueueSubmit(device.queue(), 1, batch);
        work_->surface.present();
        work_->encoder = {};
        work_->acquired = {};
    }

    void let_go(std::optional<PresentFrame> frame) override { errands_->let_go(std::move(frame)); }
    void step_ended() override { errands_->step_ended(); }

  private:
    void upload(PictureSlot slot, const PresentPicture* picture) {
        if (auto uploaded = upload_picture_texture(work_->device, work_->pipeline, slot, picture);
            !uploaded) {
            fmt::print(stderr, "[present] a picture of the front end could not be uploaded: {}\n",
                       uploaded.error().message);
        }
    }

    std::shared_ptr<DeviceErrands> errands_;
    SurfaceWork* work_;
};

class GpuWindow final : public PresenterWindow {
  public:
    explicit GpuWindow(std::unique_ptr<SurfaceWork> work)
        : work_(std::move(work)), errands_(std::make_shared<DeviceErrands>()) {}

    ~GpuWindow() override {
        errands_->close();
        work_->surface.unconfigure();
    }

    std::expected<void, std::string> configure(uint32_t width, uint32_t height) override {
        gpu::SurfaceSettings settings = work_->settings;
        settings.width = width;
        settings.height = height;
        if (auto done = work_->surface.configure(work_->device, settings); !done) {
            refresh_loss_note(*work_->loss, work_->device);
            return std::unexpected(done.error().message);
        }
        return {};
    }

    std::shared_ptr<PresentTarget> target() override {
        return std::make_shared<GpuTarget>(errands_, work_.get());
    }

    void serve() override {
        refresh_loss_note(*work_->loss, work_->device);
        errands_->serve();
    }

    void serve_until(const std::function<bool()>& ended, std::chrono::milliseconds limit) override {
        refresh_loss_note(*work_->loss, work_->device);
        errands_->serve_until(ended, limit);
    }

    void close() override { errands_->close(); }
    void thread_waited(bool ended) override { errands_->finish(ended); }

  private:
    std::unique_ptr<SurfaceWork> work_;
    std::shared_ptr<DeviceErrands> errands_;
};

}  // namespace

std::expected<std::unique_ptr<Presenter>, std::string> make_presenter(
    const gpu::Adapter& adapter, gpu::Device& device, std::shared_ptr<DeviceLossNote> loss,
    const NativeWindow& window, uint32_t width, uint32_t height) {
    refresh_loss_note(*loss, device);
    if (std::optional<std::string> lost = loss->text()) {
        return std::unexpected(device_lost_text(*lost));
    }
    if (std::optional<std::string> refusal = native_window_refusal(window)) {
        return std::unexpected(*refusal);
    }
    const bool wayland = window.kind() == NativeWindow::Kind::Wayland;
    if (window.kind() != NativeWindow::Kind::Xlib && !wayland) {
        return std::unexpected(std::string(window_kind_missing));
    }
    if (auto checked = device.check_thread("making a presenter"); !checked) {
        return std::unexpected(checked.error().message);
    }
    auto surface =
        wayland ? gpu::WindowSurface::create(*adapter.instance(),
                                             gpu::WaylandWindow{window.connection, window.surface})
                : gpu::WindowSurface::create(*adapter.instance(),
                                             gpu::XlibWindow{window.connection, window.window_id});
    if (!surface) {
        return std::unexpected("no surface on this window: " + surface.error().message);
    }
    auto offer = surface->offer(adapter.raw());
    if (!offer && surface->from_wayland()) {
        // The library made the surface unusable: it shows only when the surface is first asked.
        return std::unexpected("no surface on this window: " + offer.error().message);
    }
    if (!offer || offer->formats.empty()) {
        return std::unexpected(adapter.info().device + " can't present to this window");
    }
    gpu::SurfaceSettings settings;
    settings.usage = WGPUTextureUsage_RenderAttachment;
    auto format = choose_surface_format(offer->formats);
    if (!format) {
        return std::unexpected(format.error());
    }
    settings.format = *format;
    settings.present_mode = choose_present_mode(offer->present_modes);
    auto alpha = choose_alpha_mode(offer->alpha_modes);
    if (!alpha) {
        return std::unexpected(alpha.error());
    }
    settings.alpha_mode = WGPUCompositeAlphaMode_Opaque;
    (void)*alpha;
    auto pipeline = make_present_pipeline(
        device, settings.format,
        row_table_for(adapter.limits().compatibility.maxStorageBuffersInFragmentStage));
    if (!pipeline) {
        return std::unexpected(pipeline.error().message);
    }
    auto work = std::unique_ptr<SurfaceWork>(new SurfaceWork{device,
                                                             std::move(*surface),
                                                             settings,
                                                             std::move(*pipeline),
                                                             loss,
                                                             {},
                                                             {},
                                                             hidden_test(window)});
    auto shared = std::make_shared<PresentShared>([loss] { return loss->text(); });
    return Presenter::start(std::move(shared), std::make_unique<GpuWindow>(std::move(work)), width,
                            height, read_fail_after(adapter.info().backend));
}

}  // namespace tandra::present
