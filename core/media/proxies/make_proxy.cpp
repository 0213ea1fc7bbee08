#include "media/proxies/make_proxy.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <fmt/format.h>

#include "base/unicode.h"
#include "media/ffmpeg_text.h"
#include "media/proxies/proxy_feed.h"

extern char** environ;

namespace tandra {
namespace fs = std::filesystem;
namespace {

constexpr const char* encoder_name = "tandra-x264";

// Its metadata readable, neither a folder nor a link.
bool is_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status) && !fs::is_symlink(status);
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

}  // namespace

std::vector<std::string> proxy_encoder_arguments(uint32_t width, uint32_t height,
                                                 const fs::path& output) {
    return {"--quiet",
            "--no-progress",
            "--demuxer",
            "raw",
            "--input-csp",
            "i420",
            "--input-range",
            "tv",
            "--range",
            "tv",
            "--colormatrix",
            "bt709",
            "--colorprim",
            "bt709",
            "--transfer",
            "bt709",
            "--input-res",
            fmt::format("{}x{}", width, height),
            "--fps",
            "30",
            "--preset",
            "veryfast",
            "--crf",
            "21",
            "--keyint",
            "60",
            "--min-keyint",
            "30",
            "--threads",
            "2",
            "--muxer",
            "mkv",
            "-o",
            output.string(),
            "-"};
}

std::expected<fs::path, std::string> find_proxy_encoder() {
    if (const char* named = std::getenv("TANDRA_X264")) {
        if (is_file(named)) {
            return fs::path(named);
        }
        return std::unexpected(fmt::format("TANDRA_X264 names {}, which isn't there", named));
    }
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        for (const fs::path& folder :
             {program.parent_path(), program.parent_path().parent_path()}) {
            if (is_file(folder / encoder_name)) {
                return folder / encoder_name;
            }
        }
    }
    if (const char* path = std::getenv("PATH")) {
        std::stringstream folders(path);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (!folder.empty() && is_file(fs::path(folder) / encoder_name)) {
                return fs::path(folder) / encoder_name;
            }
        }
    }
    return std::unexpected(std::string(encoder_name) +
                           " (Tandra's H.264 encoder) isn't installed next to Tandra Studio");
}

std::string encoder_failure(int status, const std::string& error_output) {
    const std::string code = (static_cast<unsigned>(status) & 0x80000000u) != 0
                                 ? fmt::format("0x{:x}", static_cast<unsigned>(status))
                                 : std::to_string(status);
    const std::string_view said = trim_white_space(error_output);
    return fmt::format("the encoder failed (exit code: {}){}", code,
                       said.empty() ? "" : ": " + std::string(said));
}

std::expected<void, std::string> make_proxy(const std::string& source, const fs::path& output,
                                            uint32_t height, uint64_t crop) {
    avdevice_register_all();
    AVFormatContext* input = nullptr;
    if (const int result = avformat_open_input(&input, source.c_str(), nullptr, nullptr);
        result < 0) {
        return std::unexpected("can't open it (" + av_error_text(result) + ")");
    }
    struct InputClose {
        AVFormatContext*& input;
        ~InputClose() { avformat_close_input(&input); }
    } close_input{input};
    if (const int result = avformat_find_stream_info(input, nullptr); result < 0) {
        return std::unexpected("can't open it (" + av_error_text(result) + ")");
    }
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        return std::unexpected("it has no video");
    }
    const AVRational base = input->streams[stream]->time_base;
    const double time_base = base.den != 0 ? double(base.num) / base.den : 0;
    AVCodecContext* decoder = avcodec_alloc_context3(nullptr);
    struct DecoderFree {
        AVCodecContext*& decoder;
        ~DecoderFree() { avcodec_free_context(&decoder); }
    } free_decoder{decoder};
    if (decoder == nullptr) {
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    }
    if (const int result = avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar);
        result < 0) {
        return std::unexpected(av_error_text(result));
    }
    decoder->thread_count = 2;
    decoder->thread_type = FF_THREAD_FRAME;
    const AVCodec* codec = avcodec_find_decoder(decoder->codec_id);
    const int opened =
        codec == nullptr ? AVERROR_DECODER_NOT_FOUND : avcodec_open2(decoder, codec, nullptr);
    if (opened < 0) {
        return std::unexpected("can't decode it (" + av_error_text(opened) + ")");
    }
    const ProxySize size = proxy_size(decoder->width, decoder->height, height, crop);
    const auto encoder = find_proxy_encoder();
    if (!encoder) {
        return std::unexpected(encoder.error());
    }

    int to_encoder[2] = {-1, -1};
    int from_encoder[2] = {-1, -1};
    if (::pipe2(to_encoder, O_CLOEXEC) != 0 || ::pipe2(from_encoder, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        for (int fd : {to_encoder[0], to_encoder[1], from_encoder[0], from_encoder[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        return std::unexpected("can't start " + encoder->string() + " (" + why + ")");
    }
    Descriptor input_read{to_encoder[0]}, input_write{to_encoder[1]};
    Descriptor errors_read{from_encoder[0]}, errors_write{from_encoder[1]};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input_read.fd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors_write.fd, STDERR_FILENO);
    std::vector<std::string> arguments = proxy_encoder_arguments(size.width, size.height, output);
    arguments.insert(arguments.begin(), encoder->string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, encoder->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return std::unexpected("can't start " + encoder->string() + " (" + std::strerror(spawned) +
                               ")");
    }
    // Proxies are background work: the encoder yields to the studio.
    errno = 0;
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(child), 10);
    input_read.reset();
    errors_write.reset();

    // A gone encoder makes a write fail with EPIPE rather than end the studio: the signal is
    // held on this thread only.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const int pipe_fd = input_write.fd;
    const PictureWriter write =
        [pipe_fd](std::span<const uint8_t> bytes) -> std::expected<void, std::string> {
        while (!bytes.empty()) {
            const ssize_t wrote = ::write(pipe_fd, bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return std::unexpected(std::strerror(errno));
            }
            bytes = bytes.subspan(static_cast<size_t>(wrote));
        }
        return {};
    };
    std::expected<void, std::string> fed;
    uint64_t written = 0;
    {
        ProxyFeed feed(write, size, crop);
        fed = feed_proxy_pictures(*input, stream, *decoder, time_base, feed);
        written = feed.written();
    }
    input_write.reset();  // the encoder sees the end of its input
    std::string error_output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(errors_read.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        error_output.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        return std::unexpected(std::strerror(errno));
    }
    if (!fed) {
        return fed;
    }
    if (written == 0) {
        return std::unexpected("it has no pictures");
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 0) {
        return {};
    }
    return std::unexpected(encoder_failure(code, error_output));
}

}  // namespace tandra
