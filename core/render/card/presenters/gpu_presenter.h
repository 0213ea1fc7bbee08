#pragma once
// Presenters on the GPU library's window surfaces: the surface made for the native window,
// its format, present mode and alpha chosen from what it offers, the present pass made, and the
// present thread started. Every call on the surface and the device runs on the device's thread
// (the owner's), through the errands the present thread hands over; the owner serves them in
// `maintain_presenter` once a tick.
//
// X11 windows through Xlib and Wayland surfaces (the front end's wl_display and wl_surface) are
// presented to; a library that makes no Wayland surfaces refuses them with "no surface on this
// window: " and its reason. The other kinds the front end may name are refused with their own text
// or with "presenting to a window is not available on this system".

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gpu/device.h"
#include "gpu/instance.h"
#include "render/card/presenters/presenter.h"

namespace tandra::present {

inline constexpr std::string_view window_kind_missing =
    "presenting to a window is not available on this system";

// The renderer's note of its device's loss: empty until the device is lost.
class DeviceLossNote {
  public:
    void note(std::string text);
    std::optional<std::string> text() const;

  private:
    mutable std::mutex lock_;
    std::optional<std::string> text_;
};

// Reads the loss from the device into the note (on the device's thread).
void refresh_loss_note(DeviceLossNote& note, const gpu::Device& device);

// On the device's thread. The device and the adapter outlive the presenter.
std::expected<std::unique_ptr<Presenter>, std::string> make_presenter(
    const gpu::Adapter& adapter, gpu::Device& device, std::shared_ptr<DeviceLossNote> loss,
    const NativeWindow& window, uint32_t width, uint32_t height);

}  // namespace tandra::present
