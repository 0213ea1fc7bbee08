#pragma once
// A made-up encoder for the hardware encoders' test encode: it writes down what the test thread
// asks of it and answers as its script says.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "output/encoder_choice/h264_self_test.h"

namespace tandra::output::testing {

// A made-up encoder: it writes down what the test thread asks and answers as told.
struct Script {
    std::atomic<int> opens{0};
    std::atomic<int> pictures{0};
    bool exists = true;
    std::optional<std::string> open_failure;
    int refuse_picture = -1;       // the picture number (from 0) it refuses
    bool packet_after_end = true;  // else no packet at all
    bool packet_at_once = false;
    int messages = 0;                      // FFmpeg messages it logs while opening
    std::shared_future<void> open_blocks;  // when valid, the opening waits for it
    std::atomic<bool> done{false};
};

class ScriptedEncode : public TestEncode {
  public:
    explicit ScriptedEncode(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    ~ScriptedEncode() override { script_->done = true; }
    int send(const AVFrame* picture) override {
        if (picture == nullptr) {
            ended_ = true;
            return 0;
        }
        const int number = script_->pictures++;
        return number == script_->refuse_picture ? AVERROR(EINVAL) : 0;
    }
    int receive(AVPacket& packet) override {
        if (script_->packet_at_once || (ended_ && script_->packet_after_end)) {
            return av_new_packet(&packet, 16);
        }
        return AVERROR(EAGAIN);
    }

  private:
    std::shared_ptr<Script> script_;
    bool ended_ = false;
};

inline TestEncoderMaker scripted(std::shared_ptr<Script> script) {
    TestEncoderMaker maker;
    maker.exists = [script] { return script->exists; };
    maker.open = [script](const std::optional<EncodeCard>&,
                          const H264Shape&) -> Result<std::unique_ptr<TestEncode>> {
        ++script->opens;
        for (int i = 0; i < script->messages; ++i) {
            av_log(nullptr, AV_LOG_INFO, "message %d  \n", i);
        }
        if (script->open_blocks.valid()) {
            script->open_blocks.wait();
        }
        if (script->open_failure) {
            script->done = true;
            return fail(*script->open_failure);
        }
        return std::unique_ptr<TestEncode>(std::make_unique<ScriptedEncode>(script));
    };
    return maker;
}

}  // namespace tandra::output::testing
