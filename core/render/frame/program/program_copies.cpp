#include "render/frame/program/program_copies.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "render/card/renderer/render_error.h"
#include "render/frame/frames/frame_tickets.h"
#include "render/frame/program/gpu_program_renderer.h"

namespace tandra::clock {

namespace {

// The clock says "readback: " before a failed copy's text itself.
std::string copy_failure_text(const render::RenderError& error) {
    return error.kind == render::RenderError::Kind::Readback ? error.text
                                                             : render::render_error_text(error);
}

// The copy is back (or its mapping failed), after the card was asked once more.
bool arrived(render::FrameRoad& road, uint64_t frame_number) {
    road.device.poll();
    const render::PendingReadback* entry = road.ring.find(frame_number);
    return entry != nullptr && (entry->complete() || entry->completion->error_text());
}

// Taken out of the ring as a pipelined copy, so the renderer's figures count its time from the
// submit, like every copy the clock did not wait for.
render::RenderResult<render::FrameOutputs> collect_arrived(render::FrameRoad& road,
                                                           uint64_t frame_number) {
    const render::ReadbackLayout layout = road.ring.find(frame_number)->layout;
    render::FinishedFrame finished = TRY(render::finish_pending_readback(road, frame_number, true));
    return render::collect_frame_outputs(layout, std::move(finished.blocks), finished.result);
}

}  // namespace

Result<DrawnFrame> program_frame_picture(render::FrameOutputs outputs, uint32_t width,
                                         uint32_t height, bool nv12) {
    if (!outputs.preview) {
        return fail("the frame came back without its preview picture");
    }
    if (nv12 && !outputs.nv12) {
        return fail("the frame came back without its NV12 picture");
    }
    DrawnFrame frame;
    if (nv12) {
        frame.encode_picture =
            std::make_shared<const std::vector<uint8_t>>(std::move(*outputs.nv12));
    }
    frame.pixels = std::move(*outputs.preview);
    swap_red_and_blue(frame.pixels);
    frame.width = width;
    frame.height = height;
    frame.stride = uint64_t{width} * 4;
    return frame;
}

ReadbackTicket ProgramCopies::started(const render::FrameTicket& ticket, uint32_t width,
                                      uint32_t height, bool nv12) {
    shapes_[ticket.frame_number] = Shape{width, height, nv12};
    return ReadbackTicket{ticket.renderer_id, ticket.frame_number};
}

Result<ReadbackPoll> ProgramCopies::poll(render::FrameRoad& road, const ReadbackTicket& ticket,
                                         bool wait) {
    if (ticket.renderer_id != road.renderer_id) {
        return fail("that frame was submitted to another renderer");
    }
    if (const auto kept = waited_.find(ticket.frame_number); kept != waited_.end()) {
        Result<ReadbackPoll> frame = std::move(kept->second);
        waited_.erase(kept);
        return frame;
    }
    return collect(road, ticket.frame_number, wait);
}

void ProgramCopies::make_room(render::FrameRoad& road) {
    while (road.ring.full() && !shapes_.empty()) {
        const uint64_t oldest = shapes_.begin()->first;
        waited_.insert_or_assign(oldest, collect(road, oldest, true));
    }
}

Result<ReadbackPoll> ProgramCopies::collect(render::FrameRoad& road, uint64_t frame_number,
                                            bool wait) {
    const auto shape = shapes_.find(frame_number);
    if (shape == shapes_.end()) {
        return fail("that frame's readback is gone");
    }
    const render::FrameTicket asked{road.renderer_id, frame_number};
    render::RenderResult<render::FrameOutputs> outputs = render::FrameOutputs{};
    if (wait) {
        outputs = render::wait_frame_ticket(road, asked);
    } else if (arrived(road, frame_number)) {
        outputs = collect_arrived(road, frame_number);
    } else {
        render::RenderResult<render::ReadyFrame> ready = render::take_ready_frame(road, asked);
        if (ready && std::holds_alternative<render::NotReady>(*ready)) {
            return ReadbackPoll{NotArrived{}};
        }
        outputs = ready ? render::RenderResult<render::FrameOutputs>(
                              std::get<render::FrameOutputs>(std::move(*ready)))
                        : std::unexpected(ready.error());
    }
    const Shape asked_for = shape->second;
    shapes_.erase(shape);
    if (!outputs) {
        return fail(copy_failure_text(outputs.error()));
    }
    const double waited_ms = outputs->result.readback_wait_ms;
    DrawnFrame frame = TRY(program_frame_picture(std::move(*outputs), asked_for.width,
                                                 asked_for.height, asked_for.nv12));
    frame.gpu_ms = waited_ms;
    return ReadbackPoll{std::move(frame)};
}

}  // namespace tandra::clock
