#include "render/images/images_phase/animation_reads.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "render/frame/previews/stinger_strip.h"
#include "render/images/edge_bleed/edge_bleed.h"

#include "render/images/picture_reads/gif_decoder.h"
#include "render/images/picture_reads/png_file.h"
#include "render/images/picture_reads/regular_file.h"
#include "render/images/picture_reads/webp_decoder.h"

namespace tandra::render {
namespace {

constexpr size_t answers_waiting = 2;

enum class FramesKind : uint8_t { none, gif, webp, png };

// Reads up to `size` bytes at `offset`, retrying reads the system interrupted; fewer at the end
// of the file or after an error.
size_t read_at(int fd, uint8_t* into, size_t size, uint64_t offset) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += size_t(n);
    }
    return got;
}

uint32_t be32_at(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// An animation control chunk before the image data, among the first 64 chunks: a plain PNG is
// not decoded only to find one frame.
bool png_has_animation(int fd) {
    uint64_t offset = 8;
    for (int chunk = 0; chunk < 64; ++chunk) {
        std::array<uint8_t, 8> header{};
        if (read_at(fd, header.data(), header.size(), offset) < header.size()) {
            return false;
        }
        const std::string_view type(reinterpret_cast<const char*>(header.data() + 4), 4);
        if (type == "acTL") {
            return true;
        }
        if (type == "IEND" || type == "IDAT") {
            return false;
        }
        offset += uint64_t{be32_at(header.data())} + 12;
    }
    return false;
}

FramesKind frames_kind(int fd) {
    std::array<uint8_t, 32> head{};
    const size_t got = read_at(fd, head.data(), head.size(), 0);
    if (gif_signature(head.data(), got)) {
        return FramesKind::gif;
    }
    if (got >= 21 && webp_signature(head.data(), got) &&
        std::memcmp(head.data() + 12, "VP8X", 4) == 0 && (head[20] & 2) != 0) {
        return FramesKind::webp;
    }
    return png_signature(head.data(), got) && png_has_animation(fd) ? FramesKind::png
                                                                    : FramesKind::none;
}

// Within max_side x max_side with the frame's shape, rounded, at least 1 a side.
std::pair<uint32_t, uint32_t> fitted_size(uint32_t width, uint32_t height, uint32_t max_side) {
    if (width <= max_side && height <= max_side) {
        return {width, height};
    }
    const double scale = std::min(double(max_side) / width, double(max_side) / height);
    auto side = [&](uint32_t length) {
        return uint32_t(std::clamp(std::round(length * scale), 1.0, double(max_side)));
    };
    return {side(width), side(height)};
}

// Each frame as the decoder yields it: edges bled, scaled to fit, checked against the first
// frame's size and the memory the frames may take together.
class FrameKeeper {
  public:
    FrameKeeper(uint32_t max_side, uint64_t byte_limit)
        : max_side_(std::max<uint32_t>(max_side, 1)), byte_limit_(byte_limit) {}

    Result<void> keep(std::vector<uint8_t> rgba, uint32_t width, uint32_t height,
                      uint32_t delay_ms) {
        const size_t number = frames_.size() + 1;
        bleed_edges(rgba, width, height);
        const auto [to_width, to_height] = fitted_size(width, height, max_side_);
        if (to_width != width || to_height != height) {
            rgba = previews::scale_triangle(rgba.data(), width, height, to_width, to_height);
        }
        if (number == 1) {
            width_ = to_width;
            height_ = to_height;
        } else if (to_width != width_ || to_height != height_) {
            return fail(fmt::format("frame {} is {}x{}, the first {}x{}", number, to_width,
                                    to_height, width_, height_));
        }
        bytes_ += decoded_bytes(to_width, to_height);
        if (bytes_ > byte_limit_) {
            return fail(frames_over_limit_text(byte_limit_));
        }
        frames_.push_back(std::move(rgba));
        delays_.push_back(animation_frame_delay_ms(delay_ms));
        return {};
    }

    AnimationResult result() && {
        if (frames_.size() < 2) {
            return NotAnimated{};
        }
        return AnimationFrames{std::move(frames_), std::move(delays_), width_, height_};
    }

  private:
    uint32_t max_side_;
    uint64_t byte_limit_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint64_t bytes_ = 0;
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<uint32_t> delays_;
};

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

AnimationResult read_animation(const std::string& named, uint32_t max_side, uint64_t byte_limit) {
    Result<RegularFile> file = RegularFile::open_or_why(named);
    if (!file) {
        return UnplayableFrames{file.error().message};
    }
    const FramesKind kind = frames_kind(file->descriptor());
    if (kind == FramesKind::none) {
        return NotAnimated{};
    }
    // Frames are decoded at the file's own size and brought down to max_side one by one, so the
    // canvas decoded is bounded by the memory all frames may take, checked from the header.
    bool too_large = false;
    const DecodeAllowance allow = [&](uint32_t width, uint32_t height) {
        too_large = decoded_bytes(width, height) > byte_limit;
        return !too_large;
    };
    FrameKeeper keeper(max_side, byte_limit);
    const FrameSink sink = [&](std::vector<uint8_t> rgba, uint32_t width, uint32_t height,
                               uint32_t delay_ms) {
        return keeper.keep(std::move(rgba), width, height, delay_ms);
    };
    const uint32_t any_side = std::numeric_limits<uint32_t>::max();
    const uint64_t no_limit = std::numeric_limits<uint64_t>::max();
    const std::string& path = file->path();
    Result<PictureFrames> decoded = [&] {
        switch (kind) {
            case FramesKind::gif:
                return decode_gif_frames(path, any_side, false, no_limit, allow, sink);
            case FramesKind::webp:
                return decode_webp_frames(path, any_side, false, no_limit, allow, sink);
            case FramesKind::png:
            case FramesKind::none:
                break;
        }
        return decode_png_frames(path, any_side, false, no_limit, allow, sink);
    }();
    if (!decoded) {
        return UnplayableFrames{too_large ? frames_over_limit_text(byte_limit)
                                          : decoded.error().message};
    }
    return std::move(keeper).result();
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
