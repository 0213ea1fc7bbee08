#include "output/stream_ops/file_report.h"

#include <fmt/format.h>

#include <system_error>

namespace tandra::output {

OutputSnapshot finish_file_report(OutputSnapshot report, const std::filesystem::path& file,
                                  Receiver<FileWriterReply>& replies,
                                  std::chrono::milliseconds bound) {
    auto received = replies.recv_timeout(bound);
    if (!received && received.error() == RecvError::TimedOut) {
        if (!report.status.error) {
            report.status.error = fmt::format(
                "the file's writer gave no closing report within {} s; the file may be incomplete",
                std::chrono::duration_cast<std::chrono::seconds>(bound).count());
            report.sink_state = sink_state(report.status);
        }
        return report;
    }
    const FileWriterReply reply = received ? std::move(*received) : FileWriterReply{};
    std::error_code failed;
    const uintmax_t length = std::filesystem::file_size(file, failed);
    report.status.bytes = failed ? reply.bytes : static_cast<uint64_t>(length);
    report.status.written_frames = reply.written_frames;
    report.status.written_ticks = reply.written_ticks;
    if (!report.status.error && reply.error) {
        report.status.error = reply.error;
        report.sink_state = sink_state(report.status);
    }
    return report;
}

}  // namespace tandra::output
