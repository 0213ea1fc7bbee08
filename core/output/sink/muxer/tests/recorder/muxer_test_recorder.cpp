// A recording program for the crash test: it records the packets of a media file into a
// recording with the muxer sink, one packet at a time, and after each one the sink has written
// tells on a pipe how far it got ("PACKETS VIDEO_FRAMES"). "0 0" comes once the recording is
// open, "done" when it has finished. Given STOP_AFTER it sends nothing more once that many
// packets are written, and waits to be killed, so the test kills it at exactly that moment.
//
//     tandra_muxer_test_recorder SOURCE RECORDING PROGRESS_FD [STOP_AFTER]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "output/sink/muxer/muxer_sink.h"
#include "tests/test_packets.h"

namespace {

using namespace std::chrono_literals;
using namespace tandra::output;

void tell(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::exit(3);
    }
}

bool wait_written(const MuxerSinkHandle& handle, uint64_t packets) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until) {
        {
            SinkStatusGuard status = lock_sink_status(*handle.status);
            if (status->packets >= packets) {
                return true;
            }
            if (status->finished) {
                return false;
            }
        }
        std::this_thread::sleep_for(200us);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s SOURCE RECORDING PROGRESS_FD [STOP_AFTER]\n", argv[0]);
        return 2;
    }
    const int progress = std::atoi(argv[3]);
    const long long stop_after = argc == 5 ? std::atoll(argv[4]) : -1;
    auto stop_here = [&](uint64_t written) {
        if (stop_after >= 0 && written == static_cast<uint64_t>(stop_after)) {
            for (;;) {
                ::pause();
            }
        }
    };
    muxer_test::TestProgram program = muxer_test::read_program(argv[1]);
    if (program.packets.empty()) {
        std::fprintf(stderr, "%s has no packets\n", argv[1]);
        return 1;
    }
    MuxerJob job;
    job.target = MuxerFile{argv[2]};
    job.streams = std::move(program.streams);
    auto handle = start_muxer_sink(std::move(job));
    if (!handle) {
        std::fprintf(stderr, "%s\n", fmt_output_error(handle.error()).c_str());
        return 1;
    }
    tell(progress, "0 0");
    stop_here(0);
    uint64_t sent = 0;
    uint64_t video = 0;
    for (EncodedPacket& packet : program.packets) {
        video += packet.slot == 0 ? 1 : 0;
        if (!handle->packets.try_send(std::move(packet)) || !wait_written(*handle, ++sent)) {
            std::fprintf(stderr, "the sink stopped writing\n");
            return 1;
        }
        tell(progress, std::to_string(sent) + " " + std::to_string(video));
        stop_here(sent);
    }
    const SinkStatus status = finish_muxer_sink(*handle);
    if (status.error) {
        std::fprintf(stderr, "%s\n", status.error->c_str());
        return 1;
    }
    tell(progress, "done");
    return 0;
}
