#include "media/capture/capture_open.h"

#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include "base/listed_threads.h"
#include "base/thread.h"
#include "media/capture/capture_stream.h"
#include "media/ffmpeg_text.h"

namespace tandra {
namespace {

namespace reports {
struct Failed {
    std::string message;
};
struct Busy {
    std::string message;
};
struct Aborted {
    bool called_off = false;
    std::chrono::nanoseconds elapsed{};
};
struct Opened {};
}  // namespace reports

using OpenReport = std::variant<reports::Failed, reports::Busy, reports::Aborted, reports::Opened>;

std::string missing_input(const std::string& format) {
    return "this FFmpeg has no " + format + " input";
}

struct CaptureJob {
    CaptureInput input;
    CaptureRequest request;
    std::promise<OpenReport> report;
    std::shared_ptr<InterruptGuard> guard;
    std::shared_ptr<CaptureShared> shared;
    std::shared_ptr<DeviceGate> gate;
};

std::optional<reports::Aborted> cut_off(const InterruptGuard& guard) {
    if (const auto reason = interrupt_reason(guard)) {
        return reports::Aborted{*reason == InterruptReason::Stopped, interrupt_elapsed(guard)};
    }
    return std::nullopt;
}

// Opens the input; gives it, or the report of why not.
std::expected<AVFormatContext*, OpenReport> open_input(CaptureJob& job) {
    avdevice_register_all();
    const AVInputFormat* format = job.input.format.find('\0') == std::string::npos
                                      ? av_find_input_format(job.input.format.c_str())
                                      : nullptr;
    if (format == nullptr) {
        return std::unexpected(reports::Failed{missing_input(job.input.format)});
    }
    AVDictionary* options = nullptr;
    for (const auto& [key, value] : capture_options(job.input.format, job.request)) {
        av_dict_set(&options, key.c_str(), value.c_str(), 0);
    }
    const auto free_options = [&] { av_dict_free(&options); };
    if (const size_t zero = job.input.address.find('\0'); zero != std::string::npos) {
        free_options();
        return std::unexpected(reports::Failed{nul_byte_message(zero)});
    }
    if (auto aborted = cut_off(*job.guard)) {
        free_options();
        return std::unexpected(*aborted);
    }
    AVFormatContext* input = avformat_alloc_context();
    if (input == nullptr) {
        free_options();
        return std::unexpected(reports::Failed{"out of memory"});
    }
    input->flags |= AVFMT_FLAG_NONBLOCK;
    input->interrupt_callback = {&interrupt_poll, job.guard.get()};
    const int opened = avformat_open_input(&input, job.input.address.c_str(), format, &options);
    free_options();
    if (opened < 0) {
        if (auto aborted = cut_off(*job.guard)) {
            return std::unexpected(*aborted);
        }
        if (opened == AVERROR(EBUSY)) {
            return std::unexpected(reports::Busy{av_error_text(opened)});
        }
        return std::unexpected(reports::Failed{av_error_text(opened)});
    }
    const int probed = avformat_find_stream_info(input, nullptr);
    if (auto aborted = cut_off(*job.guard)) {
        avformat_close_input(&input);
        return std::unexpected(*aborted);
    }
    if (probed < 0) {
        avformat_close_input(&input);
        return std::unexpected(reports::Failed{av_error_text(probed)});
    }
    interrupt_disarm(*job.guard);
    return input;
}

void run_capture(CaptureJob job) {
    set_current_thread_name("tandra-capture");
    auto input = open_input(job);
    if (!input) {
        job.report.set_value(input.error());
        return;
    }
    job.report.set_value(reports::Opened{});
    stream_capture(*input, job.request.keep_fps, *job.shared);
}

}  // namespace

CaptureOutcome open_capture(std::string_view device, const CaptureRequest& request,
                            const CancelFlag& stop) {
    return open_capture_input(device, capture_input_for(device), request, stop);
}

CaptureOutcome open_capture_input(std::string_view device, const CaptureInput& input,
                                  const CaptureRequest& request, const CancelFlag& stop,
                                  CaptureSinks sinks, std::chrono::nanoseconds deadline) {
    const std::string name(device);
    if (cancel_flag_is_set(stop)) {
        return std::unexpected(open_failures::Cancelled{name});
    }
    avdevice_register_all();
    if (input.format.find('\0') != std::string::npos ||
        av_find_input_format(input.format.c_str()) == nullptr) {
        return std::unexpected(open_failures::Failed{name, missing_input(input.format)});
    }
    CaptureJob job{input,
                   request,
                   {},
                   interrupt_guard_for(deadline, stop),
                   std::make_shared<CaptureShared>(),
                   std::make_shared<DeviceGate>()};
    job.shared->sinks = std::move(sinks);
    std::future<OpenReport> report = job.report.get_future();
    auto guard = job.guard;
    auto shared = job.shared;
    auto gate = job.gate;
    // It streams until the handle stops it; the core's close waits for it. A capture that didn't
    // open is waited for here.
    std::promise<void> ended;
    std::future<void> thread_ended = ended.get_future();
    auto started = start_listed_thread(
        "tandra-capture", [job = std::move(job), ended = std::move(ended)]() mutable {
            run_capture(std::move(job));
            ended.set_value();
        });
    if (!started) {
        return std::unexpected(open_failures::Failed{name, started.error()});
    }
    OpenReport reported;
    try {
        reported = report.get();
    } catch (const std::future_error&) {
        thread_ended.wait();
        return std::unexpected(
            open_failures::Failed{name, "the capture thread ended while opening"});
    }
    if (std::holds_alternative<reports::Opened>(reported)) {
        return std::make_unique<CaptureHandle>(std::move(shared), std::move(guard),
                                               std::move(gate));
    }
    thread_ended.wait();
    if (const auto* failed = std::get_if<reports::Failed>(&reported)) {
        return std::unexpected(open_failures::Failed{name, failed->message});
    }
    if (const auto* busy = std::get_if<reports::Busy>(&reported)) {
        return std::unexpected(open_failures::Busy{name, busy->message});
    }
    const auto& aborted = std::get<reports::Aborted>(reported);
    if (aborted.called_off) {
        return std::unexpected(open_failures::Cancelled{name});
    }
    return std::unexpected(
        open_failures::TimedOut{name, std::chrono::duration<double>(aborted.elapsed).count()});
}

}  // namespace tandra
