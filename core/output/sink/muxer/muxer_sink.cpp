#include "output/sink/muxer/muxer_sink.h"

#include <chrono>
#include <thread>
#include <utility>

extern "C" {
#include <libavcodec/codec_par.h>
}

#include "base/listed_threads.h"
#include "output/sink/muxer/muxer_deadline.h"
#include "output/sink/muxer/muxer_thread.h"

namespace tandra::output {
namespace {

// How much longer than the open limit the start waits for the thread's word: a call FFmpeg cannot
// interrupt (a name lookup) may run on past the deadline.
constexpr std::chrono::milliseconds start_grace{2000};

}  // namespace

CodecParametersPtr copy_codec_parameters(const AVCodecParameters& parameters) {
    CodecParametersPtr copy(avcodec_parameters_alloc());
    if (copy && avcodec_parameters_copy(copy.get(), &parameters) < 0) {
        copy.reset();
    }
    return copy;
}

std::expected<MuxerSinkHandle, OutputError> start_muxer_sink(MuxerJob job) {
    PacketChannel channel = make_packet_channel(job.channel_bytes, job.channel_packets);
    auto [started_sender, started] = make_channel<MuxerStartResult>(1);
    const bool is_file = std::holds_alternative<MuxerFile>(job.target);
    MuxerSinkHandle handle;
    handle.packets = std::move(channel.sender);
    handle.status = job.status;
    handle.guard = interrupt_guard_for(job.open_limit, job.cancel);
    handle.label = muxer_target_label(job.target);
    const MuxerTarget target = job.target;
    const std::chrono::milliseconds open_limit = job.open_limit;
    std::optional<Sender<FileWriterReply>> file_reply;
    if (is_file) {
        auto [reply_sender, reply_receiver] = make_channel<FileWriterReply>(1);
        file_reply = std::move(reply_sender);
        handle.file_reply = std::move(reply_receiver);
        handle.file = std::get<MuxerFile>(job.target).path;
    }

    MuxerRun run{{std::move(job.target), handle.guard, job.open_limit, job.io_limit},
                 std::move(job.streams),
                 std::move(job.status),
                 std::move(channel.receiver),
                 std::move(started_sender),
                 std::move(job.clock),
                 std::move(file_reply)};
    handle.thread = NamedThread(
        is_file ? "tandra-out-file" : "tandra-out-stream",
        [](MuxerRun body) { run_muxer_sink(std::move(body)); }, std::move(run));

    auto answer = started.recv_timeout(open_limit + start_grace);
    if (answer && *answer) {
        return handle;
    }
    if (answer) {
        handle.thread.join();
        return std::unexpected(std::move(answer->error()));
    }
    if (answer.error() == RecvError::Disconnected) {
        handle.thread.join();
        return std::unexpected(muxer_failure(target, "the sink ended before it opened"));
    }
    // Stuck in a call that does not look at its deadline: it is cut short where FFmpeg allows,
    // and left to end on its own.
    interrupt_abort(*handle.guard);
    handle.packets.close();
    // Past the opening's bound: the thread holds only its own job and shared cells. Its joiner is
    // listed, so the core's close waits for it (with its bound).
    (void)start_listed_thread("tandra-out-open",
                              [thread = std::move(handle.thread)]() mutable { thread.join(); });
    return std::unexpected(open_timed_out(target, open_limit));
}

SinkStatus finish_muxer_sink(MuxerSinkHandle& handle) {
    handle.packets.close();
    handle.packets = {};
    if (handle.thread.joinable()) {
        handle.thread.join();
    }
    complete_file_status(handle);
    return *lock_sink_status(*handle.status);
}

void complete_file_status(MuxerSinkHandle& handle) {
    if (!handle.file_reply || !handle.status) {
        return;
    }
    Receiver<FileWriterReply> replies = std::move(*handle.file_reply);
    handle.file_reply.reset();
    SinkStatusGuard status = lock_sink_status(*handle.status);
    if (!status->finished) {
        return;  // let go before it finished: its reply may never come
    }
    // The thread sent its reply before it finished: it is there already.
    const OutputSnapshot done =
        finish_file_report(snapshot_of(*status), handle.file, replies, std::chrono::seconds(1));
    status->bytes = done.status.bytes;
    status->written_frames = done.status.written_frames;
    status->written_ticks = done.status.written_ticks;
    status->error = done.status.error;
}

void abort_muxer_sink(MuxerSinkHandle& handle) {
    if (handle.guard) {
        interrupt_abort(*handle.guard);
    }
}

}  // namespace tandra::output
