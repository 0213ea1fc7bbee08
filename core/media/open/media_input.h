#pragma once
// Opening a media file with FFmpeg under an interrupt guard. Only regular files are opened, and
// they are read through a descriptor opened without blocking: a path naming a FIFO, a device or a
// socket is refused, so no open waits for ever on a writer that never comes.

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "media/open/interrupt_guard.h"
#include "media/open/open_failure.h"

struct AVFormatContext;

namespace tandra {

class OpenedMedia;

inline constexpr std::chrono::seconds media_open_deadline{5};

// The failure's device text is the path, shown with U+FFFD for bytes that are not UTF-8. An open
// or stream-information read that the guard's limit ended fails with "the file didn't open in
// time", whatever FFmpeg answered.
std::expected<std::unique_ptr<OpenedMedia>, open_failures::Failed> open_media_input(
    std::string_view path, std::chrono::nanoseconds deadline = media_open_deadline);

// An open file, its stream information read. The guard stays installed as the context's
// interrupt callback, disarmed: it cuts reads short only when aborted.
class OpenedMedia {
  public:
    ~OpenedMedia();
    OpenedMedia(const OpenedMedia&) = delete;
    OpenedMedia& operator=(const OpenedMedia&) = delete;

    AVFormatContext& input() const { return *input_; }
    InterruptGuard& guard() const { return *reader_.guard; }
    const std::shared_ptr<InterruptGuard>& shared_guard() const { return reader_.guard; }

    // What the input's reads go through: the file, and the guard whose abort ends them.
    struct Reader {
        int descriptor = -1;
        std::shared_ptr<InterruptGuard> guard;
    };

  private:
    friend std::expected<std::unique_ptr<OpenedMedia>, open_failures::Failed> open_media_input(
        std::string_view, std::chrono::nanoseconds);
    OpenedMedia() = default;

    Reader reader_;
    AVFormatContext* input_ = nullptr;
};

}  // namespace tandra
