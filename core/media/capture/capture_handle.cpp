#include "media/capture/capture_handle.h"

#include <utility>

#include "media/capture/carried_sound.h"

namespace tandra {

CaptureHandle::CaptureHandle(std::shared_ptr<CaptureShared> shared,
                             std::shared_ptr<InterruptGuard> guard,
                             std::shared_ptr<DeviceGate> gate)
    : shared_(std::move(shared)), guard_(std::move(guard)), gate_(std::move(gate)) {}

CaptureHandle::~CaptureHandle() {
    shared_->stop.store(true);
    interrupt_abort(*guard_);
    CaptureSinks dropped;
    {
        std::lock_guard hold(shared_->sinks_lock);
        std::swap(dropped, shared_->sinks);
    }
    if (dropped.sound_source) {
        set_sound_carried(*dropped.sound_source, false);
    }
}

std::shared_ptr<const LatestPicture> CaptureHandle::latest() const {
    std::lock_guard hold(shared_->latest_lock);
    return shared_->latest;
}

uint64_t CaptureHandle::frames() const {
    return shared_->frames.load();
}

std::optional<std::string> CaptureHandle::error() const {
    std::lock_guard hold(shared_->error_lock);
    return shared_->error;
}

bool CaptureHandle::has_sound() const {
    return shared_->has_sound.load();
}

void CaptureHandle::set_frame_sink(FrameSink sink) {
    std::lock_guard hold(shared_->sinks_lock);
    std::swap(shared_->sinks.frames, sink);
}

void CaptureHandle::set_sound_sink(const Uuid& source, SoundSink sink) {
    std::optional<Uuid> before = source;
    {
        std::lock_guard hold(shared_->sinks_lock);
        std::swap(shared_->sinks.sound, sink);
        std::swap(shared_->sinks.sound_source, before);
    }
    if (before) {
        set_sound_carried(*before, false);
    }
}

void deliver_capture_sound(CaptureShared& shared, std::span<const float> block) {
    std::lock_guard hold(shared.sinks_lock);
    if (block.empty() || !shared.sinks.sound) {
        return;
    }
    if (shared.sinks.sound_source && !sound_carried(*shared.sinks.sound_source)) {
        set_sound_carried(*shared.sinks.sound_source, true);
    }
    shared.sinks.sound(block);
}

void CaptureHandle::set_frame_notify(FrameNotify notify) {
    std::lock_guard hold(shared_->sinks_lock);
    std::swap(shared_->sinks.notify, notify);
}

}  // namespace tandra
