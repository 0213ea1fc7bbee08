#include "media/capture/capture_handle.h"

#include <utility>

namespace tandra {

CaptureHandle::CaptureHandle(std::shared_ptr<CaptureShared> shared,
                             std::shared_ptr<OpenWatchdog> watchdog,
                             std::shared_ptr<DeviceGate> gate)
    : shared_(std::move(shared)), watchdog_(std::move(watchdog)), gate_(std::move(gate)) {}

CaptureHandle::~CaptureHandle() {
    shared_->stop.store(true);
    watchdog_->abort();
    CaptureSinks dropped;
    {
        std::lock_guard hold(shared_->sinks_lock);
        std::swap(dropped, shared_->sinks);
    }
}

std::shared_ptr<const LatestPicture> CaptureHandle::latest() const {
    std::lock_guard hold(shared_->latest_lock);
    return shared_->latest;
}

uint64_t CaptureHandle::frames() const { return shared_->frames.load(); }

std::optional<std::string> CaptureHandle::error() const {
    std::lock_guard hold(shared_->error_lock);
    return shared_->error;
}

bool CaptureHandle::has_sound() const { return shared_->has_sound.load(); }

void CaptureHandle::set_frame_sink(FrameSink sink) {
    std::lock_guard hold(shared_->sinks_lock);
    std::swap(shared_->sinks.frames, sink);
}

void CaptureHandle::set_sound_sink(SoundSink sink) {
    std::lock_guard hold(shared_->sinks_lock);
    std::swap(shared_->sinks.sound, sink);
}

void CaptureHandle::set_frame_notify(FrameNotify notify) {
    std::lock_guard hold(shared_->sinks_lock);
    std::swap(shared_->sinks.notify, notify);
}

}  // namespace tandra
