#include "render/card/presentation/presenter_window.h"

#include <mutex>
#include <optional>

#include "render/card/presenters/gpu_presenter.h"

namespace tandra::render {

present::PresentView presenter_view(const SurfaceView& view, uint32_t frame_width,
                                    uint32_t frame_height) {
    present::PresentView shown;
    shown.draw = 1;
    shown.m = {1, 0, 1, 0};
    if (view.placed) {
        shown.size = {std::max(view.surface_width, 1u), std::max(view.surface_height, 1u)};
        shown.src = {view.picture_width, view.picture_height};
        shown.pos = {view.left, view.top};
        shown.covers = {static_cast<double>(view.left), static_cast<double>(view.top),
                        static_cast<double>(view.picture_width),
                        static_cast<double>(view.picture_height)};
    } else {
        shown.size = {std::max(frame_width, 1u), std::max(frame_height, 1u)};
        shown.src = {frame_width, frame_height};
        shown.covers = {0, 0, static_cast<double>(frame_width), static_cast<double>(frame_height)};
    }
    return shown;
}

namespace {

constexpr std::string_view configure_prefix = "the window's surface can't be configured: ";

class PresenterSurfaceWindow final : public SurfaceWindow {
  public:
    PresenterSurfaceWindow(gpu::Device& device, std::shared_ptr<present::DeviceLossNote> loss,
                           std::unique_ptr<present::Presenter> presenter)
        : device_(device), loss_(std::move(loss)), presenter_(std::move(presenter)) {}

    std::optional<std::string> device_lost() const override {
        present::refresh_loss_note(*loss_, device_);
        std::optional<std::string> lost = loss_->text();
        if (lost) {
            // Stops the presenter with the device-lost text, once.
            present::maintain_presenter(*presenter_);
        }
        return lost;
    }

    // Once a tick: the presenter is kept at the window's size and its thread's work is run.
    bool needs_configure() const override {
        failure_ = present::maintain_presenter(*presenter_);
        return failure_.has_value();
    }

    std::expected<void, std::string> configure() override {
        if (!failure_) {
            return {};
        }
        std::string text = *failure_;
        if (text.starts_with(configure_prefix)) {
            text.erase(0, configure_prefix.size());
        }
        return std::unexpected(std::move(text));
    }

    void post_note(const std::string& note) override {
        std::lock_guard lock(notes_lock_);
        last_note_ = note;
    }

    // The present thread ends with the message as its failure; one stopped on its own loss keeps
    // the text it stopped with.
    void stop_presenting(const std::string& message) override {
        present::stop_presenter(*presenter_, message);
        post_note(message);
    }

    void present_frame(const RingTexture& texture, const SurfaceView& view) override {
        if (!texture || !*texture) {
            return;
        }
        const gpu::Procs& procs = device_.procs();
        const uint32_t width = procs.TextureGetWidth(texture->get());
        const uint32_t height = procs.TextureGetHeight(texture->get());
        present::PresentShared& shared = *presenter_->shared();
        // Work the thread handed over since the last tick runs first.
        presenter_->window().serve();
        present::update_surface_view(
            shared, front_view_ ? *front_view_ : presenter_view(view, width, height));
        // Shown within this tick: the thread's drawing of the frame runs here before the tick
        // goes on.
        present::present_handed_frame(*presenter_, present::PresentFrame{texture, width, height});
    }

    void take_front_settings(const std::optional<present::PresentView>& view,
                             std::optional<present::PresentPicture> overlay,
                             std::optional<present::PresentPicture> underlay) override {
        front_view_ = view;
        present::PresentShared& shared = *presenter_->shared();
        if (view) {
            present::update_surface_view(shared, *view);
        }
        present::set_overlay(shared, std::move(overlay));
        present::set_underlay(shared, std::move(underlay));
        present::request_redraw(shared);
    }

    std::optional<SurfaceWindowReport> report() const override {
        present::PresentShared& shared = *presenter_->shared();
        SurfaceWindowReport report;
        report.status = present::format_present_status(present::read_stats(shared));
        report.presented_frames = present::presented_count(shared);
        report.presented = report.presented_frames > 0;
        report.occluded = present::folded_present_state(shared) == 3;
        return report;
    }

  private:
    gpu::Device& device_;
    std::shared_ptr<present::DeviceLossNote> loss_;
    std::unique_ptr<present::Presenter> presenter_;
    mutable std::optional<std::string> failure_;
    std::optional<present::PresentView> front_view_;
    std::mutex notes_lock_;
    std::string last_note_;
};

}  // namespace

std::expected<std::unique_ptr<SurfaceWindow>, std::string> open_presenter_window(
    const WindowRoadGpu& gpu, const PreviewWindowTarget& target) {
    present::NativeWindow window;
    window.connection = target.display;
    if (target.platform == PreviewWindowTarget::Platform::Wayland) {
        window.tag = static_cast<uint32_t>(present::NativeWindow::Kind::Wayland);
        window.surface = reinterpret_cast<void*>(static_cast<uintptr_t>(target.window));
    } else {
        window.tag = static_cast<uint32_t>(present::NativeWindow::Kind::Xlib);
        window.window_id = static_cast<uint32_t>(target.window);
    }
    auto loss = std::make_shared<present::DeviceLossNote>();
    auto presenter =
        present::make_presenter(gpu.adapter, gpu.device, loss, window, target.width, target.height);
    if (!presenter) {
        return std::unexpected(std::move(presenter.error()));
    }
    return std::make_unique<PresenterSurfaceWindow>(gpu.device, std::move(loss),
                                                    std::move(*presenter));
}

}  // namespace tandra::render
