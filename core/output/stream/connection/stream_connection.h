#pragma once
// One push connection to an RTMP, RTMPS (FLV) or SRT (MPEG-TS) server, made with FFmpeg's
// network protocols. Every blocking FFmpeg call on it is bounded: the opening by the attempt's
// time limit (and the reconnect window), each write and the closing by 5 s, and all of them by
// the push's stop flag and the attempt's abort flag. RTMPS always checks the server's
// certificate and name. Written by FFmpeg's muxer, or by a raw FLV writer straight onto the
// byte I/O.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/open/interrupt_guard.h"
#include "media/slots/cancel_flag.h"
#include "output/stream/trace/connect_progress.h"

struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;

namespace tandra::output::stream {

struct CodecParametersFree {
    void operator()(AVCodecParameters* parameters) const;
};
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersFree>;

// One output stream: its codec parameters and the time base of its packets.
struct StreamParameters {
    CodecParametersPtr codec;
    int32_t num = 1;
    int32_t den = 1;
};

// Deep copies (each codec-parameter set copied), for the connect thread; none when FFmpeg has no
// memory.
std::optional<std::vector<StreamParameters>> copy_stream_parameters(
    const std::vector<StreamParameters>& parameters);

// The program's own FLV writer, for destinations that want raw FLV bytes instead of FFmpeg's
// muxer. Each call gives the bytes to send or an FFmpeg error.
class RawFlvWriter {
  public:
    virtual ~RawFlvWriter() = default;
    virtual std::expected<std::vector<uint8_t>, int> preamble(
        const std::vector<StreamParameters>& streams) = 0;
    // Takes the packet (unreferences it).
    virtual std::expected<std::vector<uint8_t>, int> packet_bytes(AVPacket& packet, uint64_t slot,
                                                                  int32_t num, int32_t den) = 0;
    virtual std::vector<uint8_t> end_bytes(int64_t value) = 0;
};

struct StreamOpening {
    std::string address;
    bool raw_flv = false;
    std::unique_ptr<RawFlvWriter> raw_writer;  // needed when `raw_flv`
    std::vector<StreamParameters> streams;
    CancelFlag stop;
    CancelFlag abort;
    std::optional<Instant> window_deadline;
    std::chrono::nanoseconds time_limit{};
    std::optional<IpAddress> binding;  // the card's address to send from
    SharedProgress progress;           // the attempt's trace; may be empty
    // Further options for the byte I/O's opening (a test's own certificate authority,
    // "ca_file").
    std::vector<std::pair<std::string, std::string>> extra_options;
    // The system's send buffer asked for an RTMP or RTMPS connection, in bytes; 0 leaves the
    // system's own, which grows to megabytes: seconds of a stream the link can't carry.
    uint64_t send_buffer_bytes = 0;
};

// The interrupt state FFmpeg polls: the guard holds the stop flag and the current deadline; the
// abort flag is the attempt's own.
struct StreamInterrupt {
    std::shared_ptr<InterruptGuard> guard;
    CancelFlag abort;
};

// 1 to abandon the blocking call (stop or abort flag set, or the deadline reached), else 0.
int stream_interrupt_check(void* opaque);

class StreamConnection {
  public:
    enum class Kind : uint8_t { Muxer, RawFlv };

    StreamConnection(StreamConnection&& other) noexcept;
    StreamConnection& operator=(StreamConnection&&) = delete;
    StreamConnection(const StreamConnection&) = delete;
    // Closes FFmpeg's I/O (within 5 s) and frees the context, without a trailer.
    ~StreamConnection();

    Kind kind() const { return kind_; }
    const char* format_name() const;
    size_t stream_count() const { return time_bases_.size(); }
    // Options FFmpeg left unused when it opened the connection ("local_addr" on FFmpeg's TCP).
    const std::vector<std::string>& unused_options() const { return unused_options_; }

  private:
    friend std::expected<StreamConnection, int> open_stream_output(StreamOpening opening);
    friend int write_stream_packet(StreamConnection& connection, AVPacket& packet, uint64_t slot,
                                   int32_t num, int32_t den,
                                   std::optional<Instant> window_deadline);
    friend void finish_stream_output(StreamConnection& connection);
    StreamConnection() = default;
    void set_deadline(Instant deadline);

    Kind kind_ = Kind::Muxer;
    AVFormatContext* context_ = nullptr;
    std::unique_ptr<StreamInterrupt> interrupt_;
    std::vector<std::pair<int, int>> time_bases_;
    std::unique_ptr<RawFlvWriter> raw_writer_;
    std::vector<std::string> unused_options_;
    // How long the finish keeps an SRT connection open for the listener to hand on what it holds.
    std::chrono::milliseconds delivery_hold_{};
};

// "mpegts" for an address that begins with "srt://", else "flv".
const char* stream_format_for(std::string_view address);

// The connection, or FFmpeg's error (an `AVERROR` kind; errno `EINVAL` for an address with a
// NUL byte, `ENOSYS` for raw FLV without a writer).
std::expected<StreamConnection, int> open_stream_output(StreamOpening opening);

// Writes one packet of output stream `slot` whose times are in num/den; consumes the packet.
// 0, or FFmpeg's error (`AVERROR_INVALIDDATA` for a packet with neither data nor side data,
// `AVERROR_EXIT` when the 5 s write deadline or the window deadline passed).
int write_stream_packet(StreamConnection& connection, AVPacket& packet, uint64_t slot, int32_t num,
                        int32_t den, std::optional<Instant> window_deadline);

// Writes the end of the stream (within 5 s) and, on SRT, keeps the connection open while the
// listener hands on what it still holds (see srt_delivery_hold); errors are ignored. The stop and
// abort flags cut the wait short.
void finish_stream_output(StreamConnection& connection);

inline constexpr std::chrono::seconds stream_write_deadline{5};

}  // namespace tandra::output::stream
