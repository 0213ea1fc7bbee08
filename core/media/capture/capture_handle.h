#pragma once
// An open capture, owned by its source. Nothing here waits for the capture thread: dropping the
// handle signals the thread, cuts its blocking read short and lets go; the thread closes the
// device on its own.

#include <memory>
#include <optional>
#include <string>

#include "media/capture/capture_shared.h"
#include "media/open/interrupt_guard.h"

namespace tandra {

class CaptureHandle {
  public:
    CaptureHandle(std::shared_ptr<CaptureShared> shared, std::shared_ptr<InterruptGuard> guard,
                  std::shared_ptr<DeviceGate> gate);
    ~CaptureHandle();
    CaptureHandle(const CaptureHandle&) = delete;
    CaptureHandle& operator=(const CaptureHandle&) = delete;

    // None before the first picture.
    std::shared_ptr<const LatestPicture> latest() const;
    uint64_t frames() const;
    std::optional<std::string> error() const;
    bool has_sound() const;

    void set_frame_sink(FrameSink sink);
    // The sound of the capture now goes to `source`'s receiver; the source it went to before is
    // no longer carried.
    void set_sound_sink(const Uuid& source, SoundSink sink);
    void set_frame_notify(FrameNotify notify);
    // Whether the capture's picture is shown this frame; while it is not, the capture converts
    // and publishes nothing.
    void set_picture_wanted(bool wanted) { shared_->picture_wanted.store(wanted); }
    bool picture_wanted() const { return shared_->picture_wanted.load(); }

    DeviceGate& gate() const { return *gate_; }
    // For the readers of the capture's other inputs (a camera's separate sound device).
    const std::shared_ptr<CaptureShared>& shared_state() const { return shared_; }

  private:
    std::shared_ptr<CaptureShared> shared_;
    std::shared_ptr<InterruptGuard> guard_;
    std::shared_ptr<DeviceGate> gate_;
};

}  // namespace tandra
