#pragma once
// The animation reader: asked once about each picture file an image source shows, it answers on
// its own thread whether the file holds frames to play, with every frame when it does. Animated
// GIFs, WebPs and PNGs are read; other files answer "not animated" and show their first frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/thread.h"
#include "render/images/picture_reads/picture_frames.h"
#include "render/images/picture_reads/picture_read_queue.h"
#include "render/images/pictures/picture_threads.h"
#include "render/images/stills/animation_updates.h"

namespace tandra::render {

class AnimationReads {
  public:
    virtual ~AnimationReads() = default;
    virtual void ask(const std::string& path) = 0;
    // The answers so far, never waiting.
    virtual std::vector<std::pair<std::string, AnimationResult>> take_answers() = 0;
};

// A frame shown for 10 ms or less (0 included) is shown for 100 ms, as browsers show it: files
// made for them rely on it, and a frame of 0 ms would never be seen.
uint32_t animation_frame_delay_ms(uint32_t delay_ms);

// Read on the calling thread: several frames are an animation, one is not. A file that can't be
// opened, a frame that can't be decoded, frames of different sizes or frames needing more than
// the frames' memory limit can't be played, with the reason. Each frame's clear edges take their
// neighbours' colour and a frame larger than max_side a side is scaled down to fit.
// `byte_limit` bounds the frames together, counted at the size they are kept at, and the canvas
// decoded, checked from the header.
AnimationResult read_animation(const std::string& path, uint32_t max_side,
                               uint64_t byte_limit = frames_byte_limit);

// Answers wait two at a time at most (an animation's frames are large); the reader waits for
// room. When its thread can't start, files are read where they are asked.
class FileAnimationReads final : public AnimationReads {
  public:
    explicit FileAnimationReads(uint32_t max_side, const ThreadStarter& start = start_named_thread);
    ~FileAnimationReads() override;
    FileAnimationReads(const FileAnimationReads&) = delete;
    FileAnimationReads& operator=(const FileAnimationReads&) = delete;

    void ask(const std::string& path) override;
    std::vector<std::pair<std::string, AnimationResult>> take_answers() override;
    // For callers between frames: waits up to `wait` for an answer, taking none.
    bool wait_for_answer(std::chrono::milliseconds wait);

    struct Answers;

  private:
    uint32_t max_side_;
    std::shared_ptr<PictureReadQueue> asks_;
    std::shared_ptr<Answers> answers_;
    std::optional<NamedThread> thread_;
};

}  // namespace tandra::render
