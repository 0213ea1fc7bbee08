#pragma once
// An output that encodes nothing: its settings and reports are what the test gives it, and what
// was done to it stays readable after the slot that owned it let it go.

#include <functional>
#include <memory>
#include <utility>

#include "output/output_record.h"

namespace tandra::output {

struct FakeOutputLog {
    std::function<void()> on_finish;  // called as the output is finished
    int finished = 0;
    int files_closed = 0;
    bool destroyed = false;
};

class FakeOutput final : public EncodingOutput {
  public:
    FakeOutput(EncodeSettings settings, OutputReport report, std::shared_ptr<FakeOutputLog> log)
        : settings_(std::move(settings)), report_(std::move(report)), log_(std::move(log)) {}
    ~FakeOutput() override { log_->destroyed = true; }

    EncodeSettings settings() const override { return settings_; }
    OutputReport status() const override { return report_; }
    OutputReport finish() override {
        ++log_->finished;
        if (log_->on_finish) {
            log_->on_finish();
        }
        return report_;
    }
    RecordingFileReport close_recording_file() override {
        ++log_->files_closed;
        return {report_.encoder,        report_.path.value_or(""),
                report_.written_frames, report_.written_ticks,
                report_.dropped,        report_.audio_dropped,
                report_.bytes,          report_.error,
                report_.audio_filled};
    }

  private:
    EncodeSettings settings_;
    OutputReport report_;
    std::shared_ptr<FakeOutputLog> log_;
};

// An output that encodes with `encoder` at the settings' size and rate, and a log of it.
inline std::pair<std::unique_ptr<EncodingOutput>, std::shared_ptr<FakeOutputLog>> fake_output(
    EncodeSettings settings, OutputReport report = {}) {
    auto log = std::make_shared<FakeOutputLog>();
    if (report.encoder.empty()) {
        report.encoder = settings.encoder;
    }
    return {std::make_unique<FakeOutput>(std::move(settings), std::move(report), log), log};
}

}  // namespace tandra::output
