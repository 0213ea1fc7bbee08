#include "media/open/media_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "base/unicode.h"
#include "media/ffmpeg_text.h"

namespace tandra {
namespace {

constexpr int read_block = 64 * 1024;

std::string shown_path(std::string_view path) {
    std::string shown;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(path, pos)) {
        append_utf8(shown, *c);
    }
    return shown;
}

int read_descriptor(void* opaque, uint8_t* buffer, int size) {
    const int descriptor = *static_cast<int*>(opaque);
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, static_cast<size_t>(size));
        if (got > 0) {
            return static_cast<int>(got);
        }
        if (got == 0) {
            return AVERROR_EOF;
        }
        if (errno != EINTR) {
            return AVERROR(errno);
        }
    }
}

int64_t seek_descriptor(void* opaque, int64_t offset, int whence) {
    const int descriptor = *static_cast<int*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) {
        struct stat facts {};
        return ::fstat(descriptor, &facts) == 0 ? facts.st_size : AVERROR(errno);
    }
    const off_t at = ::lseek(descriptor, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

}  // namespace

OpenedMedia::~OpenedMedia() {
    if (input_ != nullptr) {
        AVIOContext* io = input_->pb;
        avformat_close_input(&input_);  // custom I/O stays ours to free
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::expected<std::unique_ptr<OpenedMedia>, open_failures::Failed> open_media_input(
    std::string_view path, std::chrono::nanoseconds deadline) {
    avdevice_register_all();
    const auto failed = [&](std::string message) {
        return std::unexpected(open_failures::Failed{shown_path(path), std::move(message)});
    };
    if (!is_valid_utf8(path)) {
        return failed("the file path isn't valid Unicode");
    }
    if (const size_t zero = path.find('\0'); zero != std::string_view::npos) {
        return failed(nul_byte_message(zero));
    }
    std::unique_ptr<OpenedMedia> media(new OpenedMedia());
    const std::string name(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the check after it refuses the FIFO.
    media->descriptor_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (media->descriptor_ < 0) {
        return failed(av_error_text(AVERROR(errno)));
    }
    struct stat facts {};
    if (::fstat(media->descriptor_, &facts) != 0) {
        return failed(av_error_text(AVERROR(errno)));
    }
    if (!S_ISREG(facts.st_mode)) {
        return failed("the path doesn't name a regular file");
    }
    media->watchdog_ = std::make_shared<OpenWatchdog>(deadline, new_stop_flag());
    AVFormatContext* input = avformat_alloc_context();
    if (input == nullptr) {
        return failed("out of memory for the input");
    }
    input->interrupt_callback = {&OpenWatchdog::interrupt, media->watchdog_.get()};
    input->flags |= AVFMT_FLAG_NONBLOCK;
    auto* buffer = static_cast<uint8_t*>(av_malloc(read_block));
    AVIOContext* io = buffer == nullptr
                          ? nullptr
                          : avio_alloc_context(buffer, read_block, 0, &media->descriptor_,
                                               read_descriptor, nullptr, seek_descriptor);
    if (io == nullptr) {
        av_free(buffer);
        avformat_free_context(input);
        return failed("out of memory for the input");
    }
    input->pb = io;
    // A failed open frees the context but leaves the custom I/O to us.
    if (const int result = avformat_open_input(&input, name.c_str(), nullptr, nullptr);
        result < 0) {
        av_freep(&io->buffer);
        avio_context_free(&io);
        return failed(av_error_text(result));
    }
    media->input_ = input;
    if (const int result = avformat_find_stream_info(input, nullptr); result < 0) {
        return failed(av_error_text(result));
    }
    const OpenWatchdog& watchdog = *media->watchdog_;
    if (watchdog.outcome() != WatchdogOutcome::None ||
        (watchdog.armed() && watchdog.stop_raised())) {
        return failed("the file didn't open in time");
    }
    media->watchdog_->disarm();
    return media;
}

}  // namespace tandra
