#pragma once
// The rules that send a video to the processor before the graphics card is tried, the switches
// that govern them, and the processor decoder's threads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

struct DecodeFacts {
    bool cpu_requested = false;
    bool cover_picture = false;
    bool enabled = true;      // the user's "decode videos on the graphics card"
    bool forced_off = false;  // TANDRA_HW_DECODE=0
    bool alpha = false;
    bool intra_only = false;
    std::string codec = {};  // "H264", "PRORES"
};

// Why the video decodes on the processor; none when the card is to be tried.
std::optional<std::string> cpu_reason_before_card(const DecodeFacts& facts);

// True only for the value "0", white space around it allowed.
bool hw_decode_forced_off_by(std::optional<std::string_view> value);

// An unsigned decimal number (an optional leading "+", digits only, no overflow); else none.
std::optional<uint64_t> test_switch_value(std::optional<std::string_view> value);

struct DecoderThreads {
    int type = 0;  // FFmpeg's FF_THREAD_ flags
    int count = 1;
};

// Slice threads for cover pictures and intra-only codecs that slice (up to 16 past 2560 x 1440),
// else frame and slice threads, up to 8.
DecoderThreads cpu_decoder_threads(bool cover_picture, bool intra_only_slicing, uint64_t pixels,
                                   unsigned cpus);

// The user's setting; a change is written to standard error. On until the front end says.
void set_hw_decode_enabled(bool enabled);
bool hw_decode_enabled();

}  // namespace tandra
