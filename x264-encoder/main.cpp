// tandra-x264: reads raw NV12 pictures on standard input, and for each picture one line
// "<frame number> <type>" from the --qpfile file (K: keyframe, I: intra picture, anything else:
// x264 decides), and writes the H.264 stream as FLV on standard output. Messages go to standard
// error as "tandra-x264: " lines, libx264's own as "x264 [level]: " lines. Exit code 0 after a
// complete stream, 1 on a failure while encoding, 2 for a bad command line.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <x264.h>

#include "encoder_options.h"
#include "flv_writer.h"

namespace tandra::x264_program {
namespace {

int say(int code, const std::string& message) {
    std::fprintf(stderr, "tandra-x264: error: %s\n", message.c_str());
    return code;
}

// Time stamps in the encoder's time base (one unit a frame) to milliseconds, rounded.
int64_t to_ms(int64_t ticks, uint32_t fps_num, uint32_t fps_den) {
    const __int128 scaled = static_cast<__int128>(ticks) * 1000 * fps_den;
    const __int128 half = fps_num / 2;
    return static_cast<int64_t>(scaled >= 0 ? (scaled + half) / fps_num
                                            : -((-scaled + half) / fps_num));
}

// Reads exactly `size` bytes; false at the end of the input (before any byte or inside).
bool read_picture(std::vector<uint8_t>& buffer, size_t& got) {
    got = std::fread(buffer.data(), 1, buffer.size(), stdin);
    return got == buffer.size();
}

int frame_type_of(std::FILE* qpfile) {
    if (qpfile == nullptr) {
        return X264_TYPE_AUTO;
    }
    char line[128];
    if (std::fgets(line, sizeof line, qpfile) == nullptr) {
        return X264_TYPE_AUTO;  // the studio closed the file: x264 decides from here on
    }
    unsigned long long frame = 0;
    char type = 'A';
    if (std::sscanf(line, "%llu %c", &frame, &type) != 2) {
        return X264_TYPE_AUTO;
    }
    switch (type) {
        case 'K': return X264_TYPE_KEYFRAME;
        case 'I': return X264_TYPE_I;
        case 'P': return X264_TYPE_P;
        default: return X264_TYPE_AUTO;
    }
}

class Encoder {
  public:
    Encoder(const ProgramOptions& options, FlvWriter& flv) : options_(options), flv_(flv) {}
    ~Encoder() {
        if (handle_ != nullptr) {
            x264_encoder_close(handle_);
        }
    }

    bool open(std::string& message) {
        x264_param_t param = options_.param;
        handle_ = x264_encoder_open(&param);
        if (handle_ == nullptr) {
            message = "libx264 refused the settings";
            return false;
        }
        x264_nal_t* nals = nullptr;
        int count = 0;
        if (x264_encoder_headers(handle_, &nals, &count) < 0) {
            message = "libx264 gave no stream headers";
            return false;
        }
        std::vector<uint8_t> sps, pps;
        for (int i = 0; i < count; ++i) {
            // Each payload begins with its 4-byte length (no Annex B start codes).
            const uint8_t* body = nals[i].p_payload + 4;
            const size_t size = static_cast<size_t>(nals[i].i_payload) - 4;
            if (nals[i].i_type == NAL_SPS) {
                sps.assign(body, body + size);
            } else if (nals[i].i_type == NAL_PPS) {
                pps.assign(body, body + size);
            } else if (nals[i].i_type == NAL_SEI) {
                sei_.assign(nals[i].p_payload, nals[i].p_payload + nals[i].i_payload);
            }
        }
        const double fps = static_cast<double>(options_.fps_num) / options_.fps_den;
        if (!flv_.write_file_header(options_.width, options_.height, fps) ||
            !flv_.write_sequence_header(sps, pps) || !flv_.flush()) {
            message = std::string("can't write the output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    // Encodes one picture, or flushes a delayed one when `picture` is null.
    // Gives the number of bytes written out, or -1 on failure.
    int encode(x264_picture_t* picture, std::string& message) {
        x264_nal_t* nals = nullptr;
        int count = 0;
        x264_picture_t out;
        const int size = x264_encoder_encode(handle_, &nals, &count, picture, &out);
        if (size < 0) {
            message = "libx264 failed to encode a picture";
            return -1;
        }
        if (size == 0) {
            return 0;
        }
        if (!have_delay_) {
            // With B-frames the first decoding time is before 0; FLV times start at 0.
            delay_ = out.i_dts < 0 ? -out.i_dts : 0;
            have_delay_ = true;
        }
        std::vector<uint8_t> data;
        data.reserve(sei_.size() + static_cast<size_t>(size));
        data.insert(data.end(), sei_.begin(), sei_.end());
        sei_.clear();
        data.insert(data.end(), nals[0].p_payload, nals[0].p_payload + size);
        const int64_t dts = to_ms(out.i_dts + delay_, options_.fps_num, options_.fps_den);
        const int64_t pts = to_ms(out.i_pts + delay_, options_.fps_num, options_.fps_den);
        last_dts_ms_ = dts;
        if (!flv_.write_frame(data, dts, static_cast<int32_t>(pts - dts), out.b_keyframe != 0) ||
            !flv_.flush()) {
            message = std::string("can't write the output: ") + std::strerror(errno);
            return -1;
        }
        return size;
    }

    bool has_delayed() const { return x264_encoder_delayed_frames(handle_) > 0; }
    int64_t last_dts_ms() const { return last_dts_ms_; }

  private:
    const ProgramOptions& options_;
    FlvWriter& flv_;
    x264_t* handle_ = nullptr;
    std::vector<uint8_t> sei_;
    int64_t delay_ = 0;
    bool have_delay_ = false;
    int64_t last_dts_ms_ = 0;
};

int run(int argc, char** argv) {
    // A reader that went away is a write error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptions options;
    std::string message;
    if (!read_program_options(args, options, message)) {
        return say(2, message);
    }
    std::FILE* qpfile = nullptr;
    if (!options.qpfile.empty()) {
        qpfile = std::fopen(options.qpfile.c_str(), "r");
        if (qpfile == nullptr) {
            return say(1, "can't open the qpfile " + options.qpfile + ": " + std::strerror(errno));
        }
    }
    static char out_buffer[1 << 20];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    FlvWriter flv(stdout);
    Encoder encoder(options, flv);
    if (!encoder.open(message)) {
        return say(1, message);
    }
    // 64-bit sizes: width × height × 3 / 2 of a large picture passes 32 bits.
    const uint64_t luma = static_cast<uint64_t>(options.width) * options.height;
    std::vector<uint8_t> buffer(luma + luma / 2);
    x264_picture_t picture;
    x264_picture_init(&picture);
    picture.img.i_csp = X264_CSP_NV12;
    picture.img.i_plane = 2;
    picture.img.i_stride[0] = static_cast<int>(options.width);
    picture.img.i_stride[1] = static_cast<int>(options.width);
    picture.img.plane[0] = buffer.data();
    picture.img.plane[1] = buffer.data() + luma;
    int64_t frame = 0;
    for (;;) {
        size_t got = 0;
        if (!read_picture(buffer, got)) {
            if (std::ferror(stdin)) {
                return say(1, std::string("can't read the input: ") + std::strerror(errno));
            }
            if (got != 0) {
                return say(1, "the input ended inside a picture");
            }
            break;
        }
        picture.i_type = frame_type_of(qpfile);
        picture.i_pts = frame++;
        if (encoder.encode(&picture, message) < 0) {
            return say(1, message);
        }
    }
    while (encoder.has_delayed()) {
        if (encoder.encode(nullptr, message) < 0) {
            return say(1, message);
        }
    }
    if (!flv.write_end_of_sequence(encoder.last_dts_ms()) || !flv.flush()) {
        return say(1, std::string("can't write the output: ") + std::strerror(errno));
    }
    if (qpfile != nullptr) {
        std::fclose(qpfile);
    }
    return 0;
}

}  // namespace
}  // namespace tandra::x264_program

int main(int argc, char** argv) { return tandra::x264_program::run(argc, argv); }
