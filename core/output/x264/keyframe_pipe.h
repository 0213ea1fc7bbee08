#pragma once
// The keyframe pipe: a FIFO, mode 0600, in the private folder "$XDG_RUNTIME_DIR/tandra" (0700),
// through which the studio tells tandra-x264 each picture's frame type. The FIFO is removed when
// its owner goes.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "output/x264/child_process.h"

namespace tandra {

class KeyframePipe {
  public:
    KeyframePipe() = default;
    explicit KeyframePipe(std::string path) : path_(std::move(path)) {}
    KeyframePipe(const KeyframePipe&) = delete;
    KeyframePipe& operator=(const KeyframePipe&) = delete;
    KeyframePipe(KeyframePipe&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    KeyframePipe& operator=(KeyframePipe&& other) noexcept;
    ~KeyframePipe();

    const std::string& name() const { return path_; }

  private:
    std::string path_;
};

// "tandra-x264-" + the process id + "-" + the number: the FIFO's name in the private folder.
std::string keyframe_pipe_file_name(int process_id, uint64_t number);

// The FIFO named with this process's id and the next number of a process-wide counter (from 0;
// every try takes its number), skipping names already taken (left by an ended process that had
// this id), or "can't make the keyframe pipe: " + the system's text.
Result<KeyframePipe> create_keyframe_pipe();

// The frame-type line of a picture (x264's qpfile form without a QP): its number among the
// pictures handed to this encoder process (from 0), a space, "K" (a keyframe: the first picture,
// or one that asks for it) or "A" (the encoder decides), and a line feed.
std::string x264_keyframe_line(uint64_t number, bool keyframe);

// Opens the writing end; blocks until the encoder opens the reading end.
Result<OwnedFd> connect_keyframe_pipe(const std::string& name);

// Opens and closes the reading end, so that a waiting connect_keyframe_pipe returns.
void release_keyframe_pipe_wait(const std::string& name);

}  // namespace tandra
