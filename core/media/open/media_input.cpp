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

// A regular file never blocks, but an abort (the input's reader is closing) ends its reads.
int read_descriptor(void* opaque, uint8_t* buffer, int size) {
    const auto& reader = *static_cast<const OpenedMedia::Reader*>(opaque);
    if (reader.guard->aborted.load()) {
        return AVERROR_EXIT;
    }
    const int descriptor = reader.descriptor;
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
    const int descriptor = static_cast<const OpenedMedia::Reader*>(opaque)->descriptor;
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
    if (reader_.descriptor >= 0) {
        ::close(reader_.descriptor);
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
    media->reader_.descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (media->reader_.descriptor < 0) {
        return failed(av_error_text(AVERROR(errno)));
    }
    struct stat facts {};
    if (::fstat(media->reader_.descriptor, &facts) != 0) {
        return failed(av_error_text(AVERROR(errno)));
    }
    if (!S_ISREG(facts.st_mode)) {
        return failed("the path doesn't name a regular file");
    }
    media->reader_.guard = interrupt_guard_for(deadline, cancel_flag_new());
    AVFormatContext* input = avformat_alloc_context();
    if (input == nullptr) {
        return failed("out of memory for the input");
    }
    input->interrupt_callback = {&interrupt_poll, media->reader_.guard.get()};
    input->flags |= AVFMT_FLAG_NONBLOCK;
    auto* buffer = static_cast<uint8_t*>(av_malloc(read_block));
    AVIOContext* io = buffer == nullptr
                          ? nullptr
                          : avio_alloc_context(buffer, read_block, 0, &media->reader_,
                                               read_descriptor, nullptr, seek_descriptor);
    if (io == nullptr) {
        av_free(buffer);
        avformat_free_context(input);
        return failed("out of memory for the input");
    }
    input->pb = io;
    const auto interrupted = [&] { return interrupt_reason(*media->reader_.guard).has_value(); };
    // A failed open frees the context but leaves the custom I/O to us.
    const int opened = avformat_open_input(&input, name.c_str(), nullptr, nullptr);
    if (opened < 0) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    } else {
        media->input_ = input;
    }
    if (interrupted()) {
        return failed("the file didn't open in time");
    }
    if (opened < 0) {
        return failed(av_error_text(opened));
    }
    const int probed = avformat_find_stream_info(input, nullptr);
    if (interrupted()) {
        return failed("the file didn't open in time");
    }
    if (probed < 0) {
        return failed(av_error_text(probed));
    }
    interrupt_disarm(*media->reader_.guard);
    return media;
}

}  // namespace tandra
