#include "output/x264/x264_flv.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/saturate.h"
#include "output/h264/nal_units.h"

namespace tandra {
namespace {

// Buffered exact reads from a descriptor.
class FdReader {
  public:
    explicit FdReader(int fd) : fd_(fd), buffer_(1 << 20) {}

    enum class Got { all, end, error };

    // `got_any` tells an end before the first byte from one inside the read.
    Got read(uint8_t* out, size_t size, bool& got_any, std::string& error) {
        got_any = false;
        while (size > 0) {
            if (start_ == end_) {
                ssize_t n = 0;
                do {
                    n = ::read(fd_, buffer_.data(), buffer_.size());
                } while (n < 0 && errno == EINTR);
                if (n < 0) {
                    error = std::strerror(errno);
                    return Got::error;
                }
                if (n == 0) {
                    return Got::end;
                }
                start_ = 0;
                end_ = static_cast<size_t>(n);
            }
            const size_t take = std::min(size, end_ - start_);
            std::memcpy(out, buffer_.data() + start_, take);
            start_ += take;
            out += take;
            size -= take;
            got_any = true;
        }
        return Got::all;
    }

  private:
    int fd_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    size_t end_ = 0;
};

uint32_t be24(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }
uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

constexpr uint8_t start_code[4] = {0, 0, 0, 1};

std::optional<std::vector<uint8_t>> read_sequence_header(const std::vector<uint8_t>& data) {
    if (data.size() <= 10) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    size_t at = 10;
    for (int group = 0; group < 2; ++group) {
        if (at >= data.size()) {
            return std::nullopt;
        }
        const size_t count = group == 0 ? (data[at] & 0x1f) : data[at];
        ++at;
        for (size_t i = 0; i < count; ++i) {
            if (at + 2 > data.size()) {
                return std::nullopt;
            }
            const size_t size = be16(&data[at]);
            at += 2;
            if (size > data.size() - at) {
                return std::nullopt;
            }
            out.insert(out.end(), start_code, start_code + 4);
            out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(at),
                       data.begin() + static_cast<ptrdiff_t>(at + size));
            at += size;
        }
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

// The length-prefixed units after the 5-byte video tag header, each behind a 4-byte start code;
// nothing when the lengths do not cover the data exactly.
std::optional<std::vector<uint8_t>> read_nal_units(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    if (data.size() <= 5) {
        return out;
    }
    const std::span<const uint8_t> units_data = std::span<const uint8_t>(data).subspan(5);
    out.reserve(units_data.size());
    size_t covered = 0;
    for (output::h264::Unit unit : output::h264::length_prefixed_units(units_data)) {
        out.insert(out.end(), start_code, start_code + 4);
        out.insert(out.end(), unit.begin(), unit.end());
        covered += 4 + unit.size();
    }
    if (covered != units_data.size()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::string> read_x264_flv(int fd, const Sender<X264Event>& events) {
    FdReader reader(fd);
    std::string error;
    bool got_any = false;
    uint8_t head[13];
    const auto first = reader.read(head, sizeof head, got_any, error);
    if (first == FdReader::Got::error) {
        return "no output (" + error + ")";
    }
    if (first == FdReader::Got::end) {
        return "no output (" +
               std::string(got_any ? "it ended inside the FLV header" : "it wrote nothing") + ")";
    }
    if (std::memcmp(head, "FLV", 3) != 0) {
        return "its output isn't FLV";
    }
    uint32_t previous_ts = 0;
    bool have_previous = false;
    int64_t wraps = 0;
    std::vector<uint8_t> data;
    for (;;) {
        uint8_t tag[11];
        const auto got = reader.read(tag, sizeof tag, got_any, error);
        if (got == FdReader::Got::end && !got_any) {
            return std::nullopt;
        }
        if (got == FdReader::Got::error) {
            return "reading its output: " + error;
        }
        if (got == FdReader::Got::end) {
            return "its output ended mid-frame (the stream ended inside a tag header)";
        }
        const uint32_t size = be24(tag + 1);
        const uint32_t ts = be24(tag + 4) | (uint32_t{tag[7]} << 24);
        data.resize(size_t{size} + 4);
        const auto body = reader.read(data.data(), data.size(), got_any, error);
        if (body != FdReader::Got::all) {
            return "its output ended mid-frame (" +
                   (body == FdReader::Got::error ? error : std::string("the stream ended")) + ")";
        }
        data.resize(size);
        if (tag[0] != 9 || data.size() < 5) {
            continue;
        }
        const uint8_t packet_type = data[1];
        X264Event event;
        if (packet_type == 0) {
            auto sets = read_sequence_header(data);
            if (!sets) {
                return "its sequence header can't be read";
            }
            event = X264Header{std::move(*sets)};
        } else if (packet_type == 1) {
            auto units = read_nal_units(data);
            if (!units) {
                return "a frame in its output can't be read";
            }
            if (have_previous && ts < previous_ts && previous_ts - ts > (uint32_t{1} << 31)) {
                ++wraps;
            }
            previous_ts = ts;
            have_previous = true;
            int32_t cts = static_cast<int32_t>(be24(&data[2]));
            if (cts & 0x800000) {
                cts -= 0x1000000;
            }
            event = X264PacketEvent{
                std::move(*units),
                saturating_add(static_cast<int64_t>(ts), saturating_mul(wraps, int64_t{1} << 32)),
                cts, (data[0] >> 4) == 1};
        } else {
            continue;
        }
        if (!events.send(std::move(event))) {
            return std::nullopt;  // nobody listens any more
        }
    }
}

}  // namespace tandra
