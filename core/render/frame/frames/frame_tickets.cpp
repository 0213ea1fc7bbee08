#include "render/frame/frames/frame_tickets.h"

#include <thread>
#include <utility>

#include <fmt/format.h>

#include "render/card/readback/staging_spares.h"
#include "render/frame/frames/readback_submission.h"

namespace tandra::render {
namespace {

constexpr std::string_view another_renderer = "that frame was submitted to another renderer";
constexpr std::string_view gone = "that frame's readback is gone";

std::unexpected<RenderError> hung(FrameRoad& road) {
    return render_failure(RenderError::Kind::DeviceLost,
                          road.health.report_gpu_hang("a frame", frame_hang_limit.count()));
}

std::unexpected<RenderError> lost_or(FrameRoad& road, std::string_view otherwise) {
    if (auto lost = road.health.loss_reason()) {
        return render_failure(RenderError::Kind::DeviceLost, *lost);
    }
    return render_failure(RenderError::Kind::Readback, std::string(otherwise));
}

double milliseconds(FrameClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool ready(PendingReadback& entry) {
    return entry.complete() || entry.completion->error_text().has_value();
}

}  // namespace

RenderResult<FinishedFrame> finish_readback_outputs(FrameRoad& road, PendingReadback entry) {
    if (auto error = entry.completion->error_text()) {
        return render_failure(RenderError::Kind::Readback,
                              fmt::format("{}: {}", entry.label, *error));
    }
    const FrameClock::time_point began = road.now();
    const gpu::Procs& procs = road.device.procs();
    FinishedFrame finished;
    finished.result = entry.result;
    for (ReadbackOutput& output : entry.outputs) {
        ByteBlock& block = finished.blocks.emplace_back();
        // Appended, not zeroed and then overwritten: a frame is megabytes.
        size_t bytes = 0;
        for (const ReadbackPlane& plane : output.planes) {
            bytes += size_t{plane.width} * plane.bytes_per_pixel * plane.height;
        }
        block.reserve(bytes);
        for (ReadbackPlane& plane : output.planes) {
            const size_t row = size_t{plane.width} * plane.bytes_per_pixel;
            const size_t total = static_cast<size_t>(plane.padded_row * plane.height);
            const auto* mapped = static_cast<const uint8_t*>(
                procs.BufferGetConstMappedRange(plane.buffer.get(), 0, total));
            if (mapped == nullptr) {
                return render_failure(RenderError::Kind::Readback,
                                      fmt::format("{}: the read-back buffer could not be mapped",
                                                  entry.label));
            }
            if (plane.padded_row == row) {
                block.insert(block.end(), mapped, mapped + row * plane.height);
            } else {
                for (uint32_t y = 0; y < plane.height; ++y) {
                    const uint8_t* from = mapped + y * plane.padded_row;
                    block.insert(block.end(), from, from + row);
                }
            }
            procs.BufferUnmap(plane.buffer.get());
            const uint64_t size = plane.padded_row * plane.height;
            give_back_spare(road.spares,
                            SpareStaging{std::make_shared<gpu::Owned<WGPUBuffer>>(
                                             std::move(plane.buffer)),
                                         size, WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead,
                                         0});
        }
    }
    if (road.note_stage_time) {
        road.note_stage_time(entry.label,
                             std::chrono::duration<double, std::milli>(road.now() - began).count());
    }
    return finished;
}

RenderResult<ReadyFrame> take_ready_frame(FrameRoad& road, const FrameTicket& ticket) {
    if (ticket.renderer_id != road.renderer_id) {
        return render_failure(RenderError::Kind::Readback, std::string(another_renderer));
    }
    if (road.ring.find(ticket.frame_number) == nullptr) {
        return render_failure(RenderError::Kind::Readback, std::string(gone));
    }
    road.device.poll();
    PendingReadback* entry = road.ring.find(ticket.frame_number);
    const bool is_ready = ready(*entry);
    if (road.health.take_hang_test()) {
        road.ring.remove(ticket.frame_number);
        return hung(road);
    }
    if (is_ready) {
        PendingReadback taken = *road.ring.remove(ticket.frame_number);
        const ReadbackLayout layout = taken.layout;
        FinishedFrame finished = TRY(finish_readback_outputs(road, std::move(taken)));
        return collect_frame_outputs(layout, std::move(finished.blocks), finished.result);
    }
    if (road.now() - entry->submitted >= frame_hang_limit) {
        road.ring.remove(ticket.frame_number);
        return hung(road);
    }
    if (auto lost = road.health.loss_reason()) {
        road.ring.remove(ticket.frame_number);
        return render_failure(RenderError::Kind::DeviceLost, *lost);
    }
    return NotReady{};
}

RenderResult<FinishedFrame> finish_pending_readback(FrameRoad& road, uint64_t frame_number,
                                                    bool pipelined) {
    const FrameClock::time_point began = road.now();
    std::optional<PendingReadback> removed = road.ring.remove(frame_number);
    if (!removed) {
        return render_failure(RenderError::Kind::Readback, std::string(gone));
    }
    PendingReadback entry = std::move(*removed);
    if (road.health.take_hang_test()) {
        return hung(road);
    }
    if (!ready(entry)) {
        const gpu::Device::WaitEnd end =
            entry.work_done ? road.device.wait_for(*entry.work_done, frame_hang_limit)
                            : gpu::Device::WaitEnd::Done;
        if (end == gpu::Device::WaitEnd::TimedOut) {
            return hung(road);
        }
        if (end == gpu::Device::WaitEnd::Refused) {
            return lost_or(road, "the GPU refused this frame, so it has nothing to read back");
        }
        const FrameClock::time_point deadline = FrameClock::now() + mapping_answer_limit;
        while (!ready(entry)) {
            if (FrameClock::now() >= deadline) {
                return lost_or(road, "the GPU never answered the frame's mapping");
            }
            road.device.poll();
            if (!ready(entry)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    const FrameClock::time_point end = road.now();
    const double wait = milliseconds(end - (pipelined ? entry.submitted : began));
    const double latency = pipelined ? milliseconds(end - entry.started) : wait;
    road.readback_wait_total_ms += wait;
    entry.result.readback_wait_ms = wait;
    entry.result.since_started_ms = latency;
    return finish_readback_outputs(road, std::move(entry));
}

RenderResult<FrameOutputs> wait_frame_ticket(FrameRoad& road, const FrameTicket& ticket) {
    if (ticket.renderer_id != road.renderer_id) {
        return render_failure(RenderError::Kind::Readback, std::string(another_renderer));
    }
    const PendingReadback* entry = road.ring.find(ticket.frame_number);
    if (entry == nullptr) {
        return render_failure(RenderError::Kind::Readback, std::string(gone));
    }
    const ReadbackLayout layout = entry->layout;
    FinishedFrame finished = TRY(finish_pending_readback(road, ticket.frame_number, false));
    return collect_frame_outputs(layout, std::move(finished.blocks), finished.result);
}

RenderResult<FrameTicket> queue_done_frame(FrameRoad& road, const FrameResult& result,
                                           FrameClock::time_point started) {
    if (road.ring.full()) {
        return render_failure(RenderError::Kind::Readback, "too many frames in flight");
    }
    const gpu::Procs& procs = road.device.procs();
    procs.QueueSubmit(road.device.queue(), 0, nullptr);
    PendingReadback entry;
    entry.started = started;
    entry.submitted = road.now();
    entry.result = result;
    entry.work_done = submit_work_done_marker(road);
    return FrameTicket{road.renderer_id, *road.ring.push(std::move(entry))};
}

}  // namespace tandra::render
