#include "clock/program_source.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "clock/delivery/frame_delivery.h"

namespace tandra::clock {

namespace {

std::atomic<uint64_t> last_renderer_serial{0};

}  // namespace

ProgramRenderer::ProgramRenderer() : serial_(last_renderer_serial.fetch_add(1) + 1) {}

Result<SharedPicture> ProgramRenderer::draw_encoder_picture(const TickSnapshot& snapshot,
                                                            int64_t unix_ms, uint32_t width,
                                                            uint32_t height, bool nv12) {
    if (nv12) {
        return fail("this renderer draws no NV12 pictures");
    }
    DrawnFrame frame = TRY(draw_program(snapshot, unix_ms, width, height));
    std::vector<uint8_t> packed = TRY(packed_bgra(frame));
    return std::make_shared<const std::vector<uint8_t>>(std::move(packed));
}

Result<StartedFrame> ProgramRenderer::start_program_frame(const TickSnapshot& snapshot,
                                                          int64_t unix_ms, uint32_t width,
                                                          uint32_t height, const ProgramFrameAsk&) {
    DrawnFrame frame = TRY(draw_program(snapshot, unix_ms, width, height));
    return StartedFrame{std::move(frame)};
}

Result<StartedFrame> ProgramRenderer::start_vertical_output(const TickSnapshot& snapshot,
                                                            int64_t unix_ms, uint32_t width,
                                                            uint32_t height,
                                                            const ProgramFrameAsk& ask) {
    DrawnFrame frame = TRY(draw_vertical_output(snapshot, unix_ms, width, height, ask.nv12));
    return StartedFrame{std::move(frame)};
}

Result<ReadbackPoll> ProgramRenderer::poll_readback(const ReadbackTicket& ticket, bool) {
    return fail("no copy " + std::to_string(ticket.frame_number) + " of renderer " +
                std::to_string(ticket.renderer_id) + " is in flight");
}

std::vector<WindowReport> ProgramRenderer::present_windows(
    const TickSnapshot&, int64_t, const std::vector<BoundWindow>& windows) {
    std::vector<WindowReport> reports;
    for (const BoundWindow& window : windows) {
        WindowReport report;
        report.surface = window.surface;
        report.generation = window.generation;
        report.presence.error = std::string(no_window_presenting);
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace tandra::clock
