#include "output/encoder_choice/h264_self_test.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/log.h>
}

#include <condition_variable>
#include <cstring>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "base/thread.h"
#include "ffmpeg-log/ffmpeg_log.h"
#include "output/encoder_memory/failure_hook.h"
#include "output/errors/output_log.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {
namespace {

constexpr size_t kept_messages = 60;
constexpr int test_pictures = 8;

struct Capture {
    std::mutex lock;
    std::vector<std::string> lines;
};

using Elapsed = std::chrono::milliseconds;

struct Answer {
    std::variant<Elapsed, std::string> result;  // time to the first packet, or the reason
    std::vector<std::string> lines;
};

// The one-place answer queue between the test thread and the gate.
struct AnswerBox {
    std::mutex lock;
    std::condition_variable arrived;
    std::optional<Answer> answer;
};

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

std::vector<std::string> copy_lines(Capture& capture) {
    std::lock_guard lock(capture.lock);
    return capture.lines;
}

class FfmpegTestEncode : public TestEncode {
  public:
    explicit FfmpegTestEncode(CodecContextPtr context) : context_(std::move(context)) {}

    int send(const AVFrame* picture) override {
        if (picture == nullptr || context_->hw_frames_ctx == nullptr) {
            return avcodec_send_frame(context_.get(), picture);
        }
        FramePtr surface(av_frame_alloc());
        if (!surface) {
            return AVERROR(ENOMEM);
        }
        if (const int taken = av_hwframe_get_buffer(context_->hw_frames_ctx, surface.get(), 0);
            taken < 0) {
            return taken;
        }
        if (const int copied = av_hwframe_transfer_data(surface.get(), picture, 0); copied < 0) {
            return copied;
        }
        surface->pts = picture->pts;
        surface->pict_type = picture->pict_type;
        surface->key_frame = picture->key_frame;
        return avcodec_send_frame(context_.get(), surface.get());
    }

    int receive(AVPacket& packet) override {
        return avcodec_receive_packet(context_.get(), &packet);
    }

  private:
    CodecContextPtr context_;
};

FramePtr flat_picture(const H264Shape& shape) {
    FramePtr picture(av_frame_alloc());
    if (!picture) {
        return picture;
    }
    picture->format = AV_PIX_FMT_NV12;
    picture->width = static_cast<int>(shape.width);
    picture->height = static_cast<int>(shape.height);
    if (av_frame_get_buffer(picture.get(), 32) < 0) {
        return nullptr;
    }
    for (int y = 0; y < picture->height; ++y) {
        std::memset(picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0], 0x60,
                    static_cast<size_t>(picture->width));
    }
    for (int y = 0; y < picture->height / 2; ++y) {
        std::memset(picture->data[1] + static_cast<ptrdiff_t>(y) * picture->linesize[1], 0x80,
                    static_cast<size_t>(picture->width));
    }
    return picture;
}

std::variant<Elapsed, std::string> test_encode(const std::string& encoder,
                                               const TestEncoderMaker& maker,
                                               const std::optional<EncodeCard>& card,
                                               const H264Shape& shape) {
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration_cast<Elapsed>(std::chrono::steady_clock::now() - start);
    };
    if (!maker.exists()) {
        return fmt::format("{} isn't in this FFmpeg", encoder);
    }
    av_log_set_level(AV_LOG_VERBOSE);
    Result<std::unique_ptr<TestEncode>> opened = maker.open(card, shape);
    av_log_set_level(AV_LOG_ERROR);
    if (!opened) {
        return fmt::format("it didn't open ({})", opened.error().message);
    }
    TestEncode& encode = **opened;
    const Elapsed opening = since();
    FramePtr picture = flat_picture(shape);
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!picture || !packet) {
        return fmt::format("it refused picture 1 ({})", ffmpeg_error_text(AVERROR(ENOMEM)));
    }
    for (int number = 0; number < test_pictures; ++number) {
        picture->pts = number;
        picture->pict_type = number == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        picture->key_frame = number == 0 ? 1 : 0;
        if (const int sent = encode.send(picture.get()); sent < 0) {
            return fmt::format("it refused picture {} ({})", number + 1, ffmpeg_error_text(sent));
        }
        if (encode.receive(*packet) >= 0) {
            return since();
        }
    }
    picture.reset();
    if (const int ended = encode.send(nullptr); ended < 0) {
        return fmt::format("it refused the end of stream ({})", ffmpeg_error_text(ended));
    }
    if (encode.receive(*packet) >= 0) {
        return since();
    }
    return fmt::format(
        "it opened in {} ms, took {} pictures and the end of stream, and gave back nothing",
        opening.count(), test_pictures);
}

void test_thread(std::string encoder, TestEncoderMaker maker, std::optional<EncodeCard> card,
                 H264Shape shape, std::shared_ptr<Capture> capture,
                 std::shared_ptr<AnswerBox> box) {
    set_current_thread_name("tandra-va-test");
    const ThreadLogListenerGuard listening =
        set_thread_log_listener([capture](int level, std::string_view text) {
            if (level >= AV_LOG_TRACE) {
                return;
            }
            while (!text.empty() && std::strchr(" \t\r\n\f\v", text.back()) != nullptr) {
                text.remove_suffix(1);
            }
            std::lock_guard lock(capture->lock);
            if (capture->lines.size() < kept_messages) {
                capture->lines.emplace_back(text);
            }
        });
    Answer answer;
    answer.result = test_encode(encoder, maker, card, shape);
    answer.lines = copy_lines(*capture);
    std::lock_guard lock(box->lock);
    box->answer = std::move(answer);
    box->arrived.notify_all();
}

}  // namespace

TestEncoderMaker ffmpeg_test_encoder(std::string encoder) {
    TestEncoderMaker maker;
    maker.exists = [encoder] { return avcodec_find_encoder_by_name(encoder.c_str()) != nullptr; };
    maker.open = [encoder](const std::optional<EncodeCard>& card,
                           const H264Shape& shape) -> Result<std::unique_ptr<TestEncode>> {
        const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
        if (codec == nullptr) {
            return fail("not in this FFmpeg");
        }
        CodecContextPtr context = TRY(open_ffmpeg_h264_encoder(*codec, encoder, card, shape));
        return std::unique_ptr<TestEncode>(std::make_unique<FfmpegTestEncode>(std::move(context)));
    };
    return maker;
}

std::string self_test_card_key(const std::optional<EncodeCard>& card) {
    if (!card) {
        return "auto";
    }
    if (card->pci) {
        return "pci:" + *card->pci;
    }
    if (card->luid) {
        return "luid:" + *card->luid;
    }
    return fmt::format("name:{:04x}:{:04x}:{}", card->vendor, card->device, card->name);
}

std::string self_test_key(const std::optional<EncodeCard>& card, const H264Shape& shape) {
    return fmt::format("{}|{}x{}@{}/{}", self_test_card_key(card), shape.width, shape.height,
                       shape.fps_num, shape.fps_den);
}

std::string self_test_card_label(const std::optional<EncodeCard>& card) {
    if (!card) {
        return "the card its driver chooses";
    }
    return gpu::card_label(card_identity(*card));
}

std::string default_options_text(std::string_view encoder) {
    std::vector<std::string> parts;
    for (const auto& [name, value] : h264_encoder_options(encoder, false)) {
        parts.push_back(name + "=" + value);
    }
    return fmt::format("{}", fmt::join(parts, " "));
}

H264SelfTest::H264SelfTest(std::string encoder, TestEncoderMaker maker,
                           std::chrono::milliseconds wait)
    : encoder_(std::move(encoder)), maker_(std::move(maker)), wait_(wait) {}

std::optional<std::string> H264SelfTest::run(const std::optional<EncodeCard>& card,
                                             const H264Shape& shape) {
    std::lock_guard test(test_lock_);
    const std::string key = self_test_key(card, shape);
    {
        std::lock_guard lock(cache_lock_);
        if (const auto found = outcomes_.find(key); found != outcomes_.end()) {
            return found->second;
        }
    }
    const std::string label = self_test_card_label(card);
    auto capture = std::make_shared<Capture>();
    auto box = std::make_shared<AnswerBox>();
    std::optional<std::string> reason;
    std::string shown;
    std::vector<std::string> lines;
    std::thread thread;
    try {
        thread = std::thread(test_thread, encoder_, maker_, card, shape, capture, box);
    } catch (const std::system_error& error) {
        reason = fmt::format("the test couldn't start ({})", error.code().message());
    }
    if (!reason) {
        const auto deadline = std::chrono::steady_clock::now() + wait_;
        std::unique_lock lock(box->lock);
        box->arrived.wait_until(lock, deadline, [&] { return box->answer.has_value(); });
        if (!box->answer) {
            lock.unlock();
            thread.detach();  // past the wait: it holds only its own copies, the capture and the box
            av_log_set_level(AV_LOG_ERROR);
            lines = copy_lines(*capture);
            reason = fmt::format(
                "no packet within {} s (it never came back; the test is left "
                "behind)",
                std::chrono::duration_cast<std::chrono::seconds>(wait_).count());
            shown = *reason;
        } else {
            lock.unlock();
            thread.join();  // it has answered: what is left is letting its copies go
            lines = box->answer->lines;
            if (const auto* elapsed = std::get_if<Elapsed>(&box->answer->result)) {
                shown = fmt::format("first packet after {} ms", elapsed->count());
            } else {
                reason = std::get<std::string>(box->answer->result);
                shown = "no video: " + *reason;
            }
        }
        log_output_line(fmt::format("[tandra-record] {} test ({}): {}", encoder_,
                                    default_options_text(encoder_), shown));
        if (!lines.empty()) {
            log_output_line(fmt::format("[tandra-record] {} test, FFmpeg and VA-API said: {}",
                                        encoder_, fmt::join(lines, " | ")));
        }
    }
    std::optional<std::string> failure;
    if (reason) {
        failure = fmt::format("{} gave back no video in a test encode on {} ({})", encoder_, label,
                              *reason);
    }
    {
        std::lock_guard lock(cache_lock_);
        outcomes_[key] = failure;
    }
    if (failure) {
        log_output_line(fmt::format("[tandra-record] {}: it's left out of this encode", *failure));
        report_encoder_failure(EncoderFailure{
            encoder_, *failure,
            card ? std::optional<gpu::AdapterId>(card_identity(*card)) : std::nullopt});
    }
    return failure;
}

std::optional<std::string> h264_vaapi_self_test(const std::optional<EncodeCard>& card,
                                                const H264Shape& shape) {
    static H264SelfTest test("h264_vaapi", ffmpeg_test_encoder("h264_vaapi"));
    return test.run(card, shape);
}

}  // namespace tandra::output
