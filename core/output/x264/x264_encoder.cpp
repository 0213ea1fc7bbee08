#include "output/x264/x264_encoder.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "base/channel.h"
#include "base/saturate.h"
#include "base/thread.h"
#include "output/x264/child_process.h"
#include "output/x264/keyframe_pipe.h"
#include "output/x264/x264_flv.h"
#include "output/x264/x264_hang_watch.h"
#include "output/x264/x264_log.h"
#include "output/x264/x264_writer.h"

namespace tandra {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* program_name = "tandra-x264";
constexpr auto stop_window = 30s;

void log_output_line(const std::string& text) {
    const std::string line = text + "\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

bool is_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A process that a signal ended has no exit code; wait_child gives minus the signal's number.
std::string exit_status_text(int code) {
    return code < 0 ? fmt::format("ended by signal {} ({})", -code, ::strsignal(-code))
                    : fmt::format("exit code: {}", code);
}

std::string with_line(std::string text, const std::string& line) {
    if (!line.empty()) {
        text += ": " + line;
    }
    return text;
}

}  // namespace

struct X264Process {
    ChildProcess child;
    KeyframePipe pipe;
    Receiver<X264Event> events;
    Sender<X264Job> jobs;
    Receiver<std::vector<uint8_t>> recycled;
    std::shared_ptr<X264WriterShared> writer = std::make_shared<X264WriterShared>("x264 writer");
    std::shared_ptr<X264Log> log = std::make_shared<X264Log>();
    std::shared_ptr<std::atomic<uint64_t>> busy_since = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<X264WatchState> watch = std::make_shared<X264WatchState>();
    NamedThread out_thread;
    NamedThread log_thread;
    NamedThread watch_thread;
    NamedThread writer_thread;
    TimestampBook book;
    uint64_t frames_sent = 0;
    bool stream_ended = false;

    // Letting go: the watch stops, the jobs end, the process is ended and reaped, the threads
    // are joined.
    ~X264Process() {
        watch_thread.request_stop();
        jobs = Sender<X264Job>();
        terminate_child(child);
        child.stdin_write.reset();
        wait_child(child);
        if (watch_thread.joinable()) {
            watch_thread.join();
        }
        if (writer_thread.joinable()) {
            writer_thread.join();
        }
        if (out_thread.joinable()) {
            out_thread.join();
        }
        if (log_thread.joinable()) {
            log_thread.join();
        }
    }
};

X264Encoder::X264Encoder() = default;
X264Encoder::X264Encoder(X264Encoder&&) noexcept = default;
X264Encoder& X264Encoder::operator=(X264Encoder&&) noexcept = default;
X264Encoder::~X264Encoder() = default;

Result<std::string> find_x264() {
    if (const char* named = std::getenv("TANDRA_X264"); named != nullptr) {
        const std::string path = named;
        if (!is_file(path)) {
            return fail("TANDRA_X264 names " + path + ", which isn't there");
        }
        return path;
    }
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(self.parent_path());
        folders.push_back(self.parent_path().parent_path());
    }
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&find_x264), &info) != 0 && info.dli_fname != nullptr) {
        const auto library = std::filesystem::absolute(info.dli_fname, ec).parent_path();
        if (!ec) {
            folders.push_back(library);
        }
    }
    for (const auto& folder : folders) {
        const auto candidate = (folder / program_name).string();
        if (is_file(candidate)) {
            return candidate;
        }
    }
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string folder(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (folder.empty()) {
                continue;
            }
            const auto candidate = (std::filesystem::path(folder) / program_name).string();
            if (is_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
    }
    return fail(std::string(program_name) +
                " (Tandra's software H.264 encoder) isn't installed next to Tandra Studio");
}

Result<std::vector<std::string>> x264_arguments(const X264Config& config) {
    TRY(check_x264_options(config.x264));
    if (config.width < 2 || config.height < 2 || config.width % 2 != 0 ||
        config.height % 2 != 0) {
        return fail(fmt::format("x264 needs an even size, not {}x{}", config.width,
                                config.height));
    }
    const X264Options& o = config.x264;
    const uint64_t k = std::max<uint32_t>(config.kbps, 100);
    std::vector<std::string> a;
    const auto add = [&](std::string name, std::string value) {
        a.push_back(std::move(name));
        a.push_back(std::move(value));
    };
    add("--preset", o.preset.value_or("veryfast"));
    std::vector<std::string> tunes;
    if (o.tune) {
        std::string_view rest = *o.tune;
        for (;;) {
            const size_t comma = rest.find(',');
            tunes.emplace_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    if (config.low_latency && std::ranges::find(tunes, "zerolatency") == tunes.end()) {
        tunes.emplace_back("zerolatency");
    }
    if (!tunes.empty()) {
        std::string joined;
        for (const auto& t : tunes) {
            joined += (joined.empty() ? "" : ",") + t;
        }
        add("--tune", joined);
    }
    add("--profile", o.profile.value_or("main"));
    // 64-bit: twice a 32-bit maximum rate still fits.
    switch (o.rate_control) {
        case X264RateControl::cbr: {
            const uint64_t m = o.max_kbps ? std::max<uint64_t>(k, *o.max_kbps) : k;
            add("--bitrate", std::to_string(k));
            add("--vbv-maxrate", std::to_string(m));
            add("--vbv-bufsize", std::to_string(o.buffer_kbits ? *o.buffer_kbits : 2 * m));
            add("--nal-hrd", "cbr");
            break;
        }
        case X264RateControl::vbr: {
            const uint64_t m = o.max_kbps ? std::max<uint64_t>(k, *o.max_kbps) : k + k / 2;
            add("--bitrate", std::to_string(k));
            add("--vbv-maxrate", std::to_string(m));
            add("--vbv-bufsize", std::to_string(o.buffer_kbits ? *o.buffer_kbits : 2 * m));
            break;
        }
        case X264RateControl::crf:
            add("--crf", shortest_float_text(o.crf.value_or(23.0f)));
            if (o.max_kbps) {
                add("--vbv-maxrate", std::to_string(*o.max_kbps));
                add("--vbv-bufsize", std::to_string(o.buffer_kbits ? uint64_t{*o.buffer_kbits}
                                                                   : 2 * uint64_t{*o.max_kbps}));
            }
            break;
    }
    // At least 1 and at most 10 s of frames.
    const uint32_t fps_num = std::max<uint32_t>(config.fps_num, 1);
    const uint32_t fps_den = std::max<uint32_t>(config.fps_den, 1);
    const uint64_t ten_seconds = std::max<uint64_t>(uint64_t{10} * fps_num / fps_den, 1);
    const uint64_t n =
        std::clamp<uint64_t>(o.keyint.value_or(config.gop_frames), 1, ten_seconds);
    add("--keyint", std::to_string(n));
    add("--min-keyint", std::to_string(n));
    add("--bframes",
        std::to_string(config.low_latency ? 0 : std::min<uint32_t>(o.bframes.value_or(0), 16)));
    if (config.low_latency) {
        a.push_back("--no-scenecut");
    }
    add("--colorprim", "bt709");
    add("--transfer", "bt709");
    add("--colormatrix", "bt709");
    add("--range", "tv");
    add("--input-range", "tv");
    add("--demuxer", "raw");
    add("--input-csp", "nv12");
    add("--input-res", fmt::format("{}x{}", config.width, config.height));
    add("--fps", fmt::format("{}/{}", fps_num, fps_den));
    add("--muxer", "flv");
    add("--log-level", "warning");
    a.push_back("--no-progress");
    add("-o", "-");
    return a;
}

namespace {

struct Started {
    std::unique_ptr<X264Process> process;
    std::vector<uint8_t> header;
};

Result<Started> start_x264(const std::string& path, const std::vector<std::string>& arguments,
                           const std::shared_ptr<const EncoderClock>& clock) {
    auto process = std::make_unique<X264Process>();
    process->pipe = TRY(create_keyframe_pipe());
    std::vector<std::string> args = arguments;
    args.push_back("--qpfile");
    args.push_back(process->pipe.name());
    args.push_back("-");

    auto [connect_tx, connect_rx] = make_channel<Result<OwnedFd>>(1);
    std::thread connect([name = process->pipe.name(), tx = std::move(connect_tx)] {
        auto fd = connect_keyframe_pipe(name);
        if (!fd) {
            fd = fail("x264 didn't open the keyframe pipe: " + fd.error().message);
        }
        [[maybe_unused]] auto sent = tx.send(std::move(fd));
    });
    struct JoinConnect {
        std::thread& t;
        ~JoinConnect() {
            if (t.joinable()) {
                t.join();
            }
        }
    } join_connect{connect};

    // Releases the connect thread's open of the writing end: repeated, since the thread may not
    // have reached its open at the first try, and an open that starts later would never return.
    const auto release_connect = [&] {
        for (;;) {
            release_keyframe_pipe_wait(process->pipe.name());
            if (auto got = connect_rx.recv_timeout(50ms); got || got.error() != RecvError::TimedOut) {
                return;
            }
        }
    };
    auto spawned = spawn_with_pipes(path, args);
    if (!spawned) {
        release_connect();
        return fail("can't start " + path + ": " + spawned.error().message);
    }
    process->child = std::move(*spawned);

    auto [event_tx, event_rx] = make_channel<X264Event>(std::numeric_limits<size_t>::max() / 2);
    process->events = std::move(event_rx);
    process->out_thread = NamedThread(
        "tandra-x264-out",
        [fd = process->child.stdout_read.get()](Sender<X264Event> tx) {
            auto error = read_x264_flv(fd, tx);
            [[maybe_unused]] auto sent = tx.send(X264Ended{std::move(error)});
        },
        std::move(event_tx));
    process->log_thread = NamedThread(
        "tandra-x264-log",
        [fd = process->child.stderr_read.get()](std::shared_ptr<X264Log> log) {
            read_x264_log(fd, *log);
        },
        process->log);
    // The watch ends the process through a pidfd of its own, whatever the owner does meanwhile.
    auto watch_pidfd = duplicate_pidfd(process->child);
    if (!watch_pidfd) {
        release_connect();
        return fail("can't watch x264: " + watch_pidfd.error().message);
    }
    process->watch_thread = start_x264_hang_watch(
        X264HangWatch{process->busy_since, process->watch, std::move(*watch_pidfd), clock});

    // The keyframe pipe, in 50 ms slices for at most 10 s of the encoder clock, watching for an
    // early exit.
    std::optional<Result<OwnedFd>> connected;
    const uint64_t pipe_deadline = clock->now_ms() + 10000;
    while (!connected) {
        if (auto got = connect_rx.recv_timeout(50ms)) {
            connected = std::move(*got);
            break;
        }
        if (clock->now_ms() >= pipe_deadline || child_has_exited(process->child)) {
            release_connect();
            std::this_thread::sleep_for(100ms);  // the standard-error thread catches up
            return fail(with_line("x264 never opened its keyframe pipe",
                                  x264_last_stderr_line(*process->log)));
        }
    }
    if (!*connected) {
        return fail(with_line(connected->error().message, x264_last_stderr_line(*process->log)));
    }
    OwnedFd keyframes = std::move(**connected);

    // The stream header, at most 10 s from here; events before it are dropped.
    std::optional<std::vector<uint8_t>> header;
    const auto header_deadline = SteadyClock::now() + 10s;
    while (!header) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            header_deadline - SteadyClock::now());
        auto event = process->events.recv_timeout(std::max(left, 0ms));
        if (!event) {
            if (event.error() == RecvError::TimedOut) {
                return fail("x264 didn't start within 10 s");
            }
            return fail(with_line("x264 didn't start (it exited)",
                                  x264_last_stderr_line(*process->log)));
        }
        if (auto* h = std::get_if<X264Header>(&*event)) {
            header = std::move(h->parameter_sets);
        } else if (auto* ended = std::get_if<X264Ended>(&*event)) {
            process->stream_ended = true;
            std::this_thread::sleep_for(100ms);  // the standard-error thread catches up
            return fail(with_line(
                "x264 didn't start (" + ended->error.value_or("it exited") + ")",
                x264_last_stderr_line(*process->log)));
        }
    }

    auto [job_tx, job_rx] = make_channel<X264Job>(2);
    auto [buffer_tx, buffer_rx] = make_channel<std::vector<uint8_t>>(4);
    process->jobs = std::move(job_tx);
    process->recycled = std::move(buffer_rx);
    process->writer_thread = NamedThread(
        "tandra-x264-in", x264_writer_thread,
        X264WriterEnds{std::move(job_rx), std::move(buffer_tx), std::move(keyframes),
                       std::move(process->child.stdin_write), process->writer,
                       process->busy_since, clock});
    return Started{std::move(process), std::move(*header)};
}

// Takes what waits in the event channel (or, with `wait`, everything up to Ended) into the
// packet queue. Gives nothing new, the Ended outcome, or the time-out text.
std::optional<std::optional<std::string>> x264_drain_events(X264Encoder& encoder, bool wait) {
    X264Process& process = *encoder.process;
    for (;;) {
        auto event = wait ? process.events.recv_timeout(15s) : process.events.try_recv();
        if (!event) {
            if (event.error() == RecvError::Empty) {
                return std::nullopt;
            }
            if (event.error() == RecvError::TimedOut) {
                return std::optional<std::string>("didn't finish within 15 s");
            }
            process.stream_ended = true;
            return std::optional<std::string>(std::nullopt);
        }
        if (auto* packet = std::get_if<X264PacketEvent>(&*event)) {
            const auto stamps =
                map_x264_packet_times(process.book, packet->dts_ms, packet->cts_ms,
                                      encoder.config.fps_num, encoder.config.fps_den);
            encoder.packets.push_back(
                X264Packet{std::move(packet->data), stamps.pts, stamps.dts, packet->keyframe});
        } else if (auto* ended = std::get_if<X264Ended>(&*event)) {
            process.stream_ended = true;
            return std::optional<std::string>(std::move(ended->error));
        }
    }
}

void x264_handle_stop(X264Encoder& encoder, std::string reason) {
    x264_drain_events(encoder, false);  // what already came stays in the packet queue
    std::unique_ptr<X264Process> process = std::move(encoder.process);
    terminate_child(process->child);
    process->child.stdin_write.reset();
    const auto code = wait_child(process->child);
    std::this_thread::sleep_for(50ms);
    const std::string line = x264_last_stderr_line(*process->log);
    {
        auto left = process->writer->strict();
        for (auto& job : left->unsent) {
            encoder.unsent.push_back({std::move(job.bytes), job.pts, job.keyframe});
        }
        left->unsent.clear();
    }
    if (process->watch->hung.load()) {
        reason = fmt::format("stopped answering for {} s",
                             std::chrono::duration_cast<std::chrono::seconds>(x264_hang_limit)
                                 .count());
    } else if (code) {
        reason += " (" + exit_status_text(*code) + ")";
    }
    reason = with_line(reason, line);
    log_output_line("[tandra-x264] the encoder " + reason);
    process.reset();

    const auto now = SteadyClock::now();
    encoder.stops.push_back(now);
    while (!encoder.stops.empty() && now - encoder.stops.front() > stop_window) {
        encoder.stops.pop_front();
    }
    if (encoder.stops.size() < 4) {
        ++encoder.restarts;
        encoder.restart_note = "the x264 encoder " + reason + "; restarted";
    } else {
        encoder.fatal = fmt::format("the x264 encoder (tandra-x264) stopped {} times in 30 s; last: {}",
                                    encoder.stops.size(), reason);
    }
}

}  // namespace

Result<X264Encoder> open_x264_encoder(const X264Config& config,
                                      std::shared_ptr<const EncoderClock> clock) {
    X264Encoder encoder;
    encoder.path = TRY(find_x264());
    encoder.arguments = TRY(x264_arguments(config));
    encoder.config = config;
    encoder.clock = clock ? std::move(clock) : encoder_clock();
    auto started = TRY(start_x264(encoder.path, encoder.arguments, encoder.clock));
    encoder.process = std::move(started.process);
    encoder.header = std::move(started.header);
    return encoder;
}

int64_t x264_next_pts(const X264Encoder& encoder) {
    // The newest time stamp handed over, kept across restarts and after the book's queue has
    // been emptied, so that a picture without one never goes back in time.
    return encoder.newest_pts ? saturating_add(*encoder.newest_pts, 1) : 0;
}

std::optional<int> x264_process_id(const X264Encoder& encoder) {
    if (!encoder.process) {
        return std::nullopt;
    }
    return encoder.process->child.pid;
}

bool x264_writer_busy(const X264Encoder& encoder) {
    return encoder.process && encoder.process->busy_since->load() != 0;
}

Result<void> x264_send_frame(X264Encoder& encoder, const X264Frame& frame) {
    if (encoder.fatal) {
        return fail(*encoder.fatal);
    }
    if (encoder.finished) {
        return fail("x264 was already told the input ended");
    }
    const X264Config& config = encoder.config;
    if (!frame.nv12 || frame.width != config.width || frame.height != config.height) {
        return fail(fmt::format("x264 takes {}x{} NV12 frames", config.width, config.height));
    }
    const int64_t pts = frame.pts.value_or(x264_next_pts(encoder));
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (encoder.process) {
            const std::optional<std::string> error = encoder.process->writer->strict()->error;
            if (error) {
                x264_handle_stop(encoder, *error);
                if (encoder.fatal) {
                    return fail(*encoder.fatal);
                }
            }
        }
        if (!encoder.process) {
            auto started = start_x264(encoder.path, encoder.arguments, encoder.clock);
            if (!started) {
                encoder.fatal =
                    "the x264 encoder couldn't be restarted: " + started.error().message;
                return fail(*encoder.fatal);
            }
            if (started->header != encoder.header) {
                encoder.fatal = "x264 restarted with a different stream setup";
                return fail(*encoder.fatal);
            }
            encoder.process = std::move(started->process);
        }
        X264Process& process = *encoder.process;
        if (attempt == 0) {
            // 64-bit sizes: width × height × 3 / 2 of a large picture passes 32 bits.
            const size_t width = config.width;
            const size_t luma = width * config.height;
            std::vector<uint8_t> bytes;
            if (auto recycled = process.recycled.try_recv()) {
                bytes = std::move(*recycled);
            }
            bytes.resize(luma + luma / 2);
            const auto copy_plane = [&](const uint8_t* src, size_t stride, size_t rows,
                                        uint8_t* dst) {
                if (stride == width) {
                    std::memcpy(dst, src, width * rows);
                    return;
                }
                for (size_t row = 0; row < rows; ++row) {
                    std::memcpy(dst + row * width, src + row * stride, width);
                }
            };
            copy_plane(frame.y, frame.y_stride, config.height, bytes.data());
            copy_plane(frame.uv, frame.uv_stride, config.height / 2, bytes.data() + luma);
            encoder.unsent.push_back({std::move(bytes), pts, frame.keyframe});
            encoder.newest_pts = encoder.newest_pts ? std::max(*encoder.newest_pts, pts) : pts;
        }
        bool closed = false;
        while (!encoder.unsent.empty()) {
            X264Encoder::Pending& next = encoder.unsent.front();
            X264Job job;
            job.line = x264_keyframe_line(process.frames_sent, next.keyframe);
            job.bytes = std::move(next.bytes);
            job.pts = next.pts;
            job.keyframe = next.keyframe;
            auto sent = process.jobs.send(std::move(job));
            if (!sent) {
                X264Job back = std::move(sent.error().value);
                next.bytes = std::move(back.bytes);
                closed = true;
                break;
            }
            process.book.queue.push_back(next.pts);
            if (!process.book.first_input) {
                process.book.first_input = next.pts;
            }
            ++process.frames_sent;
            encoder.unsent.pop_front();
        }
        if (!closed) {
            return {};
        }
        std::string reason;
        {
            auto left = process.writer->strict();
            reason = left->error.value_or("stopped taking frames");
            left->error.reset();
        }
        // The writer's unsent jobs go before the frames not yet handed to it.
        std::deque<X264Encoder::Pending> later = std::move(encoder.unsent);
        encoder.unsent.clear();
        x264_handle_stop(encoder, reason);
        for (auto& p : later) {
            encoder.unsent.push_back(std::move(p));
        }
        if (encoder.fatal) {
            break;
        }
    }
    if (encoder.fatal) {
        return fail(*encoder.fatal);
    }
    return fail("x264 stopped taking frames");
}

Result<void> finish_x264(X264Encoder& encoder) {
    if (encoder.finished) {
        return {};
    }
    encoder.finished = true;
    if (!encoder.process) {
        return {};
    }
    encoder.process->jobs = Sender<X264Job>();
    std::optional<std::string> drain_error;
    if (!encoder.process->stream_ended) {
        auto drained = x264_drain_events(encoder, true);
        while (!drained) {
            drained = x264_drain_events(encoder, true);
        }
        drain_error = std::move(*drained);
    }
    std::unique_ptr<X264Process> process = std::move(encoder.process);
    process->child.stdin_write.reset();
    const auto code = wait_child(process->child);
    const std::string line = x264_last_stderr_line(*process->log);
    if (drain_error) {
        return fail(with_line("x264 didn't finish cleanly (" + *drain_error + ")", line));
    }
    if (code && *code != 0) {
        return fail(with_line("x264 exited with " + exit_status_text(*code), line));
    }
    return {};
}

Result<void> read_x264_packet(X264Encoder& encoder, X264Packet& packet) {
    if (encoder.packets.empty() && encoder.process) {
        if (auto ended = x264_drain_events(encoder, false)) {
            if (!encoder.finished) {
                x264_handle_stop(encoder, ended->value_or("exited"));
            }
        }
    }
    if (!encoder.packets.empty()) {
        packet = std::move(encoder.packets.front());
        encoder.packets.pop_front();
        return {};
    }
    return fail(encoder.finished ? "end of stream" : "no packet yet");
}

}  // namespace tandra
