#pragma once
// NDI output of the studio: the program sender (the main canvas's pictures and the program's or
// all six tracks' sound under one name) and an optional extra sender, started and stopped by the
// front end and reported with their counters. The clock hands the program sender each picture it
// offers NDI outputs; the runtime's absence is answered with its sentence on what to install.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/ndi_sender_entries.h"
#include "answers/parsed/ndi_output_settings.h"
#include "audio/engine/audio_shared.h"
#include "base/channel.h"
#include "json/value.h"
#include "output/ndi/ndi_send_calls.h"
#include "output/ndi/ndi_sender.h"
#include "output/ndi/ndi_sound.h"
#include "output/ndi_picture_output.h"

namespace tandra::ndi {

inline constexpr std::string_view ndi_output_already_on = "NDI® output is already on";
inline constexpr std::string_view ndi_output_off = "NDI output is off";
inline constexpr std::string_view default_sender_name = "Tandra Studio";

// A drawing of the canvas in the form the program and extra senders send it: NV12 as it came
// (even sides), else 4-byte pixels as RGBX, red first, made from the renderer's BGRA rows (the
// fourth byte is not read by receivers: the program is opaque).
struct NdiProgramPicture {
    std::shared_ptr<const std::vector<uint8_t>> data;
    NdiPixelFormat format = NdiPixelFormat::nv12;
};

// None for a drawing whose length is neither NV12 of even sides nor 4-byte pixels of that size.
std::optional<NdiProgramPicture> ndi_program_picture(
    std::shared_ptr<const std::vector<uint8_t>> drawn, uint32_t width, uint32_t height);

class NdiProgramOutput final : public output::NdiPictureOutput {
  public:
    NdiProgramOutput(NdiOutputSettings settings, std::shared_ptr<NdiSender> program,
                     std::shared_ptr<NdiSender> extra, uint32_t width, uint32_t height,
                     uint32_t rate_numerator, uint32_t rate_denominator,
                     std::shared_ptr<std::atomic<bool>> sound_stop);
    // Stops the sound thread; the senders go with their last handles.
    ~NdiProgramOutput() override;

    uint32_t width() const override { return width_.load(); }
    uint32_t height() const override { return height_.load(); }
    // The clock's picture of the canvas, queued on the program sender as NV12 or BGRA with the
    // canvas's rate; the picture is kept.
    bool send_picture(std::shared_ptr<const std::vector<uint8_t>> picture, bool nv12) override;
    // A picture of the canvas the NDI output drew itself, queued and kept the same way.
    bool send_drawn_picture(NdiProgramPicture picture);
    // The last picture queued again, for a tick that drew nothing new; false when there is none
    // of the canvas's size now.
    bool send_last_picture();
    // Whether the clock offered a picture since the last ask.
    bool take_clock_offer() { return offered_.exchange(false); }
    // The canvas's size (a side of 0 leaves it: the clock draws at it) and rate (a part of 0
    // raised to 1) from now on.
    void follow_canvas(uint32_t width, uint32_t height, uint32_t rate_numerator,
                       uint32_t rate_denominator);
    // A picture of the extra sender's scene at the canvas's rate; false without an extra sender
    // or when its queue did not take it.
    bool send_extra_picture(NdiProgramPicture picture, uint32_t width, uint32_t height);

    const NdiOutputSettings& settings() const { return settings_; }
    const NdiSender& program() const { return *program_; }
    const NdiSender* extra() const { return extra_.get(); }
    std::chrono::steady_clock::time_point started() const { return started_; }

  private:
    bool queue(NdiVideoFrame frame);

    NdiOutputSettings settings_;
    std::shared_ptr<NdiSender> program_;
    std::shared_ptr<NdiSender> extra_;
    std::atomic<uint32_t> width_;
    std::atomic<uint32_t> height_;
    std::atomic<bool> offered_{false};
    std::atomic<uint64_t> rate_;  // numerator in the high half, denominator in the low
    NdiVideoFrame frame_of(std::shared_ptr<const std::vector<uint8_t>> picture, uint32_t width,
                           uint32_t height, NdiPixelFormat format) const;
    std::shared_ptr<std::atomic<bool>> sound_stop_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::mutex last_lock;  // "last picture"
    std::optional<NdiVideoFrame> last_;
};

// Makes a tap of one of the audio engine's mix tracks (0 to 5) holding that many blocks.
using NdiTrackTaps = std::function<Receiver<audio::TapBlock>(uint32_t track, size_t blocks)>;

struct NdiStart {
    NdiOutputSettings settings;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rate_numerator = 60;
    uint32_t rate_denominator = 1;
    NdiTrackTaps taps;  // empty: no sound
};

// The program name: the settings' name trimmed, else the default; the extra's: its own trimmed,
// else the program name + " (Preview)".
std::string ndi_program_name(const NdiOutputSettings& settings);
std::string ndi_extra_name(const NdiOutputSettings& settings, std::string_view program_name);

// Starts the senders and the sound; a refused sender leaves nothing started. Says what it sends
// on standard error ("ndi: sending "<name>" (WxH @ R fps, C audio channels)").
std::expected<std::shared_ptr<NdiProgramOutput>, std::string> start_ndi_output(
    std::shared_ptr<const NdiSendCalls> calls, const NdiStart& start);

// {"dropped","frames"} of the program sender, said on standard error as it stops.
json::Value ndi_stop_answer(const NdiProgramOutput& output);

// {"on": false, "sources": []} without an output, else the program output's status.
json::Value ndi_status_json(const NdiProgramOutput* output);

// {"available", "version" and "path" | "error" and "message", "install_url", "ndi_url",
// "trademark"} of this process's runtime look-up.
json::Value ndi_runtime_status();

// The senders discovery sees, sorted by name: a process-wide discovery, started on first use,
// whose first round is waited for at most `wait`; none without a runtime.
std::optional<std::vector<NdiSenderSighting>> find_ndi_senders(std::chrono::milliseconds wait);

// The same as the source picker lists them; empty without a runtime.
json::Value find_ndi_sources_json(uint32_t timeout_ms);

}  // namespace tandra::ndi
