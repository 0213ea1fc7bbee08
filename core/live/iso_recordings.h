#pragma once
// The sources recorded on their own beside the program recording ("iso" recordings): every source
// whose "iso_record" flag is set gets a file of its own next to the program's, at the source's
// own picture size (held to the canvas with "iso_cap_canvas"), with its own sound when
// "iso_audio" is set, as far as the encoders can take the extra work. The frame clock draws each
// one alone for every frame the program recording takes; the recording's slot finishes them with
// it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "answers/output_entries.h"
#include "clock/delivery/encode_group.h"
#include "json/value.h"
#include "live/program_services.h"
#include "output/encoder_budget.h"

namespace tandra::live {

inline constexpr const char* iso_no_picture_text =
    "the source has no picture yet; wait for it to be ready and start recording again";
inline constexpr const char* iso_file_exists_text =
    "a source recording with this name already exists";
inline constexpr const char* iso_no_capacity_text =
    "not enough encoder capacity to record this source separately; program recording has "
    "priority";

struct IsoSize {
    uint32_t width = 2;
    uint32_t height = 2;
    friend bool operator==(const IsoSize&, const IsoSize&) = default;
};

// The recorded size of a source's picture: its own, or with `cap_to_canvas` scaled down (never
// up) to fit the canvas; even sides, at least 2.
IsoSize iso_picture_size(uint32_t source_width, uint32_t source_height, bool cap_to_canvas,
                         uint32_t canvas_width, uint32_t canvas_height);

// The bitrate of a source's recording, kbit/s, by its shorter side and its frame rate.
uint32_t iso_kbps(uint32_t width, uint32_t height, uint32_t fps);

// The frame rate rounded up; a denominator of 0 counts as 1.
uint32_t rate_rounded_up(uint32_t fps_num, uint32_t fps_den);

// None when the encoders of `kind` take `wanted` beside the encodes `in_use` at `busy_percent`;
// else the refusal text.
std::optional<std::string> iso_capacity_refusal(std::span<const output::FrameLoad> in_use,
                                                const output::FrameLoad& wanted,
                                                output::EncoderKind kind, float busy_percent);

// What the program recording is started with, as the source recordings follow it.
struct IsoAsk {
    std::filesystem::path program_path;  // the main canvas's file
    std::optional<std::string> encoder;  // none: the software encoder
    uint32_t canvas_width = 1;
    uint32_t canvas_height = 1;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    // The encodes already running beside these (the program recordings just started among them).
    std::vector<output::FrameLoad> in_use;
};

struct IsoStarted {
    std::vector<clock::SourceRecording> feeds;        // for the program recording's group
    std::vector<clock::SourceRecordingStatus> lines;  // one per chosen source, in order
    std::vector<IsoRecording> recordings;             // for the recording's slot
    json::Array statuses;                             // the start answer's "iso"
};

// Starts one recording per chosen source, in the order of their names (then ids). A source that
// can't be recorded gets its error status and the others still start.
IsoStarted iso_start(const ProgramServices& services, const IsoAsk& ask);

// The encodes the clock feeds now (recordings, stream groups, replay groups and their sources'
// own recordings), each at its canvas's rate over its divisor.
std::vector<output::FrameLoad> encodes_in_use(clock::ClockShared& shared, uint32_t fps);

// The recording's source lines as the status shows them: {"source","name","ok"} and "error" when
// one stopped or never started; names from `model` where it knows the source.
json::Value iso_status_lines(std::span<const clock::SourceRecordingStatus> lines,
                             const ModelState* model);

}  // namespace tandra::live
