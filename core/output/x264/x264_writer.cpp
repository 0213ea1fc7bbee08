#include "output/x264/x264_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tandra {

Result<void> write_whole(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(std::strerror(errno));
        }
        if (n == 0) {
            return fail("failed to write whole buffer");
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return {};
}

void x264_writer_thread(X264WriterEnds ends) {
    for (;;) {
        auto job = ends.jobs.recv();
        if (!job) {
            break;
        }
        ends.busy->store(ends.clock->now_ms() + 1);
        // The line always goes in full before the first byte of its picture.
        Result<void> written =
            write_whole(ends.keyframes.get(), reinterpret_cast<const uint8_t*>(job->line.data()),
                        job->line.size());
        if (written) {
            written = write_whole(ends.input.get(), job->bytes.data(), job->bytes.size());
        }
        ends.busy->store(0);
        if (!written) {
            // Closed first: a picture sent meanwhile is refused and stays with its sender
            // instead of going with the channel.
            ends.jobs.close();
            auto left = ends.left->strict();
            left->unsent.push_back(std::move(*job));
            while (auto more = ends.jobs.try_recv()) {
                left->unsent.push_back(std::move(*more));
            }
            left->error = "stopped taking frames (" + written.error().message + ")";
            break;
        }
        [[maybe_unused]] auto back = ends.recycled.try_send(std::move(job->bytes));
    }
    // Closing standard input tells the encoder its input has ended.
    ends.keyframes.reset();
    ends.input.reset();
}

}  // namespace tandra
