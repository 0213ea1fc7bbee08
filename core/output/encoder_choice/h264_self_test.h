#pragma once
// An opened hardware encoder may give back no packet at all. Before an encode uses VA-API's
// encoder, a separate thread ("tandra-va-test") opens it with that encode's settings on its card,
// feeds it eight flat pictures and waits for the first packet, for at most 5 s. The outcome is
// remembered per card, picture size and frame rate for the life of the process; a failure leaves
// the encoder out of that encode, and is reported to the encoder-failure hook.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "output/encoder_choice/encode_card.h"
#include "output/encoder_choice/h264_encoder.h"

struct AVFrame;
struct AVPacket;

namespace tandra::output {

// The test encode's encoder as the test thread drives it; FFmpeg's answers.
class TestEncode {
  public:
    virtual ~TestEncode() = default;
    // A picture from memory; null sends the end of stream.
    virtual int send(const AVFrame* picture) = 0;
    virtual int receive(AVPacket& packet) = 0;
};

struct TestEncoderMaker {
    std::function<bool()> exists;
    std::function<Result<std::unique_ptr<TestEncode>>(const std::optional<EncodeCard>&,
                                                      const H264Shape&)>
        open;
};

// FFmpeg's encoder of that name, bound to the card; pictures from memory are uploaded to its
// surfaces when it takes them on the card.
TestEncoderMaker ffmpeg_test_encoder(std::string encoder);

// "pci:{}", else "luid:{}", else "name:{vendor:04x}:{device:04x}:{name}"; "auto" without a card.
std::string self_test_card_key(const std::optional<EncodeCard>& card);
// "{card key}|{w}x{h}@{num}/{den}".
std::string self_test_key(const std::optional<EncodeCard>& card, const H264Shape& shape);
// "the card its driver chooses" without a card, else the card's label ("{name} (PCI {})"...).
std::string self_test_card_label(const std::optional<EncodeCard>& card);
// The encoder's default options as "name=value", joined by one space, in order.
std::string default_options_text(std::string_view encoder);

class H264SelfTest {
  public:
    H264SelfTest(std::string encoder, TestEncoderMaker maker,
                 std::chrono::milliseconds wait = std::chrono::seconds(5));

    // None when the encoder may be used, else why not. Tests run one at a time; a second caller
    // with the same key finds the first one's outcome and prints nothing.
    std::optional<std::string> run(const std::optional<EncodeCard>& card, const H264Shape& shape);

  private:
    std::string encoder_;
    TestEncoderMaker maker_;
    std::chrono::milliseconds wait_;
    std::mutex test_lock_;
    std::mutex cache_lock_;
    std::map<std::string, std::optional<std::string>> outcomes_;
};

// The process's test of "h264_vaapi".
std::optional<std::string> h264_vaapi_self_test(const std::optional<EncodeCard>& card,
                                                const H264Shape& shape);

}  // namespace tandra::output
