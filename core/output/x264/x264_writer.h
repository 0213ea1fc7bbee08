#pragma once
// The x264 writer, thread "tandra-x264-in": it takes each queued picture, writes its frame-type
// line to the keyframe pipe and then the picture to the encoder's standard input, and marks the
// time it began in the busy cell the hang watch reads. At the first failed write it keeps the
// picture and every one still queued, in order, with why it stopped, for the next encoder
// process to take first. When the queue closes it writes what is left and closes both pipes.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/error.h"
#include "base/named_lock.h"
#include "output/x264/child_process.h"
#include "output/x264/x264_clock.h"

namespace tandra {

// One queued picture: its frame-type line ("{number} {K or A}\n") and its NV12 bytes, with the
// submitter's bookkeeping, which the writer keeps but never reads.
struct X264Job {
    std::string line;
    std::vector<uint8_t> bytes;
    int64_t pts = 0;
    bool keyframe = false;
};

// What the encoder process never took, and why the writer stopped; behind the lock
// "x264 writer".
struct X264WriterLeft {
    std::deque<X264Job> unsent;
    std::optional<std::string> error;
};
using X264WriterShared = NamedLock<X264WriterLeft>;

struct X264WriterEnds {
    Receiver<X264Job> jobs;
    Sender<std::vector<uint8_t>> recycled;  // emptied picture buffers, never waited for
    OwnedFd keyframes;                      // the keyframe pipe's writing end
    OwnedFd input;                          // the encoder's standard input
    std::shared_ptr<X264WriterShared> left;
    std::shared_ptr<std::atomic<uint64_t>> busy;
    std::shared_ptr<const EncoderClock> clock;
};

// Writes every byte: a partial write goes on with the rest, an interrupted one is repeated, a
// write that takes nothing fails with "failed to write whole buffer"; else the system's text.
Result<void> write_whole(int fd, const uint8_t* data, size_t size);

// Body of "tandra-x264-in".
void x264_writer_thread(X264WriterEnds ends);

}  // namespace tandra
