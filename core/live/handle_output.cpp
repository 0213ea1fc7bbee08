#include "live/handle_output.h"

#include <chrono>
#include <utility>

#include "live/first_picture.h"

namespace tandra::live {

namespace {

// The steady clock's instant of a tick's grid time: both read the system's monotonic clock.
std::chrono::steady_clock::time_point tick_instant(clock::GridInstant pts) {
    const auto since = std::chrono::seconds(pts.seconds) + std::chrono::nanoseconds(pts.nanos);
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(since));
}

}  // namespace

// A picture counts from its tick, not from when its read-back reached the port a tick or more
// later: the sound beside it was mixed for that tick's time.
void HandlePort::send_frame(clock::EncoderFrame frame) {
    if (!frame.picture) {
        return;
    }
    const auto made_at = tick_instant(frame.pts);
    if (frame.nv12) {
        offer_linked_picture(*encode_, frame.index, std::move(frame.picture), true, made_at);
        return;
    }
    auto rgba = std::make_shared<std::vector<uint8_t>>(*frame.picture);
    for (size_t i = 0; i + 3 < rgba->size(); i += 4) {
        std::swap((*rgba)[i], (*rgba)[i + 2]);
    }
    offer_linked_picture(*encode_, frame.index, std::move(rgba), false, made_at);
}

output::OutputReport report_of(const EncodeFigures& figures,
                               std::chrono::steady_clock::time_point asked) {
    output::OutputReport report;
    report.encoder = figures.encoder;
    report.encoder_card = figures.encoder_card;
    report.frames = figures.frames;
    report.repeated = figures.repeated;
    report.skipped = figures.skipped;
    report.dropped = figures.dropped;
    report.lost = figures.lost;
    report.not_drawn = figures.not_drawn;
    report.canvas_fps = figures.canvas_fps;
    report.lost_note = figures.lost_note;
    report.audio_dropped = figures.audio_dropped;
    report.audio_filled = figures.audio_filled;
    report.video_submit_ms = figures.video_submit_ms;
    report.bytes = figures.bytes;
    report.written_frames = figures.written_frames;
    report.written_ticks = figures.written_ticks;
    if (!figures.file.empty()) {
        report.path = figures.file.string();
    }
    report.error = figures.error;
    if (const std::optional<FirstPicture> first = first_picture(figures.first_written_at, asked)) {
        report.first_picture_ms = first->unix_ms;
        report.first_picture_after_ms = first->after_ms;
    }
    return report;
}

output::OutputReport HandleOutput::status() const {
    return report_of(linked_figures(*encode_), asked_);
}

output::OutputReport HandleOutput::finish() {
    std::lock_guard guard(finish_mutex_);
    if (!finished_) {
        finished_ = report_of(finish_linked(*encode_), asked_);
    }
    return *finished_;
}

output::RecordingFileReport HandleOutput::close_recording_file() {
    output::RecordingFileReport report;
    if (std::optional<ClosedFile> closed = close_linked_file(*encode_)) {
        report.encoder = closed->encoder;
        report.path = closed->path.string();
        report.written_frames = closed->written_frames;
        report.written_ticks = closed->written_ticks;
        report.dropped = closed->dropped;
        report.audio_dropped = closed->audio_dropped;
        report.audio_filled = closed->audio_filled;
        report.bytes = closed->bytes;
        report.error = closed->error;
    }
    return report;
}

}  // namespace tandra::live
