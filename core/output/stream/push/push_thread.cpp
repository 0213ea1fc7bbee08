#include "output/stream/push/push_thread.h"

#include <system_error>
#include <utility>

#include "output/stream/push/stream_push.h"

namespace tandra::output::stream {

void run_stream_push_thread(StreamPushJob job) {
    job.label = stream_destination_label(job.address);
    job.secure = job.address.starts_with("rtmps://");
    job.rtmp_family = job.address.starts_with("rtmp://") || job.secure;
    StreamPushCounters counters;
    run_stream_push(job, counters);
}

std::expected<NamedThread, OutputError> start_stream_push_thread(StreamPushJob job) {
    try {
        return NamedThread("tandra-out-stream", [job = std::move(job)]() mutable {
            run_stream_push_thread(std::move(job));
        });
    } catch (const std::system_error& failure) {
        return std::unexpected(OutputError(Other{failure.code().message()}));
    }
}

}  // namespace tandra::output::stream
