#include "render/images_phase/animation_reads.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "render/picture_reads/gif_decoder.h"
#include "render/picture_reads/png_file.h"
#include "render/picture_reads/regular_file.h"
#include "render/picture_reads/webp_decoder.h"

namespace tandra::render {
namespace {

constexpr size_t answers_waiting = 2;

enum class FramesKind : uint8_t { none, gif, webp, png };

FramesKind frames_kind(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return FramesKind::none;
    }
    std::array<uint8_t, 12> head{};
    const size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    if (gif_signature(head.data(), got)) {
        return FramesKind::gif;
    }
    if (webp_signature(head.data(), got)) {
        return FramesKind::webp;
    }
    // A plain PNG is not decoded a second time only to find one frame.
    return png_signature(head.data(), got) && png_animated(path) ? FramesKind::png
                                                                 : FramesKind::none;
}

}  // namespace

struct FileAnimationReads::Answers {
    std::mutex mutex;  // "animation answers"
    std::condition_variable room;
    std::condition_variable ready;
    std::vector<std::pair<std::string, AnimationResult>> waiting;
    bool closed = false;

    bool deliver(std::string path, AnimationResult result, bool unbounded) {
        std::unique_lock lock(mutex);
        if (!unbounded) {
            room.wait(lock, [&] { return closed || waiting.size() < answers_waiting; });
        }
        if (closed) {
            return false;
        }
        waiting.emplace_back(std::move(path), std::move(result));
        ready.notify_all();
        return true;
    }
};

uint32_t animation_frame_delay_ms(uint32_t delay_ms) {
    return delay_ms <= 10 ? 100 : delay_ms;
}

AnimationResult read_animation(const std::string& named, uint32_t max_side) {
    const std::optional<RegularFile> file = RegularFile::open(named);
    if (!file) {
        return NotAnimated{};  // the still read says why it can't be read
    }
    const std::string& path = file->path();
    const FramesKind kind = frames_kind(path);
    if (kind == FramesKind::none) {
        return NotAnimated{};
    }
    auto decode = [&](bool first_only) {
        switch (kind) {
            case FramesKind::gif:
                return decode_gif_frames(path, max_side, first_only);
            case FramesKind::webp:
                return decode_webp_frames(path, max_side, first_only);
            case FramesKind::png:
            case FramesKind::none:
                break;
        }
        return decode_png_frames(path, max_side, first_only);
    };
    Result<PictureFrames> frames = decode(false);
    if (!frames) {
        // When even the first frame can't be read the still read says so; nothing to play.
        if (!decode(true)) {
            return NotAnimated{};
        }
        return UnplayableFrames{frames.error().message};
    }
    if (frames->frames.size() < 2) {
        return NotAnimated{};
    }
    for (uint32_t& delay : frames->durations) {
        delay = animation_frame_delay_ms(delay);
    }
    return AnimationFrames{std::move(frames->frames), std::move(frames->durations), frames->width,
                           frames->height};
}

FileAnimationReads::FileAnimationReads(uint32_t max_side, const ThreadStarter& start)
    : max_side_(max_side),
      asks_(std::make_shared<PictureReadQueue>()),
      answers_(std::make_shared<Answers>()) {
    thread_ = start("tandra-picture-frames", [asks = asks_, answers = answers_, max_side] {
        static const std::atomic<bool> any_queue{false};
        while (auto path = asks->take(any_queue)) {
            AnimationResult result;
            try {
                result = read_animation(*path, max_side);
            } catch (...) {
                result = NotAnimated{};  // a decoder that throws leaves the still as it is
            }
            if (!answers->deliver(std::move(*path), std::move(result), false)) {
                return;
            }
        }
    });
}

FileAnimationReads::~FileAnimationReads() {
    asks_->close();
    {
        std::lock_guard lock(answers_->mutex);
        answers_->closed = true;
    }
    answers_->room.notify_all();
    thread_.reset();  // joins
}

void FileAnimationReads::ask(const std::string& path) {
    if (!thread_) {
        answers_->deliver(path, read_animation(path, max_side_), true);
        return;
    }
    asks_->request(path, true);
}

std::vector<std::pair<std::string, AnimationResult>> FileAnimationReads::take_answers() {
    std::vector<std::pair<std::string, AnimationResult>> out;
    {
        std::lock_guard lock(answers_->mutex);
        out = std::exchange(answers_->waiting, {});
    }
    answers_->room.notify_all();
    return out;
}

bool FileAnimationReads::wait_for_answer(std::chrono::milliseconds wait) {
    std::unique_lock lock(answers_->mutex);
    return answers_->ready.wait_for(lock, wait, [&] { return !answers_->waiting.empty(); });
}

}  // namespace tandra::render
