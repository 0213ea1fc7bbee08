#pragma once
// A linked encode as the frame clock and its output slots see it: the clock hands its pictures to
// the encode through `HandlePort`, and the slots hold the encode as an `EncodingOutput`
// (`HandleOutput`) that reports, closes its file and ends.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "clock/delivery/encode_group.h"
#include "live/engine/linked_encode.h"
#include "output/output_record.h"

namespace tandra::live {

// Memory pictures only. NV12 goes to the encode as it is; packed BGRA rows (odd sides) are
// turned into the RGBA the encode takes.
class HandlePort final : public clock::EncoderPort {
  public:
    explicit HandlePort(std::shared_ptr<LinkedEncode> encode) : encode_(std::move(encode)) {}
    clock::TextureRequest texture_request() override { return {}; }
    void send_frame(clock::EncoderFrame frame) override;
    void send_textures(std::vector<clock::SharedTexture>, clock::GridInstant, uint64_t) override {}

  private:
    std::shared_ptr<LinkedEncode> encode_;
};

class HandleOutput : public output::EncodingOutput {
  public:
    // `asked`: when its start was asked for, which its report's late start counts from.
    HandleOutput(std::shared_ptr<LinkedEncode> encode, output::EncodeSettings settings,
                 std::chrono::steady_clock::time_point asked = std::chrono::steady_clock::now())
        : encode_(std::move(encode)), settings_(std::move(settings)), asked_(asked) {}
    // An output dropped without its finish still ends its encode.
    ~HandleOutput() override { (void)finish_linked(*encode_); }

    output::EncodeSettings settings() const override { return settings_; }
    output::OutputReport status() const override;
    // The first finish's report; a later one (from another thread too) waits for it and gives it
    // again.
    output::OutputReport finish() override;
    output::RecordingFileReport close_recording_file() override;

    const std::shared_ptr<LinkedEncode>& encode() const { return encode_; }

  private:
    std::shared_ptr<LinkedEncode> encode_;
    output::EncodeSettings settings_;
    std::chrono::steady_clock::time_point asked_;
    std::mutex finish_mutex_;  // "finish"
    std::optional<output::OutputReport> finished_;
};

// The report of `figures`, its first picture counted from `asked`.
output::OutputReport report_of(const EncodeFigures& figures,
                               std::chrono::steady_clock::time_point asked);

}  // namespace tandra::live
