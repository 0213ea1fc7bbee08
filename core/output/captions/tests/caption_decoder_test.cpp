// The caption messages as FFmpeg's own H.264 decoder reads them: frames encoded with libx264, a
// caption NAL unit put into every access unit, and the A/53 side data of the decoded frames
// compared with the pairs sent.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "output/captions/caption_registry.h"
#include "output/captions/caption_schedule.h"
#include "output/captions/caption_sei.h"
#include "output/captions/caption_send.h"

namespace tandra::output {
namespace {

using Bytes = std::vector<uint8_t>;

struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

constexpr int frame_count = 12;
constexpr int side = 64;

struct EncodedFrame {
    int64_t pts = 0;
    Bytes bytes;
};

std::vector<EncodedFrame> encode_frames() {
    av_log_set_level(AV_LOG_ERROR);  // libx264's statistics are no test output
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    EXPECT_NE(codec, nullptr) << "this FFmpeg has no libx264";
    if (codec == nullptr) {
        return {};
    }
    CodecContext context(avcodec_alloc_context3(codec));
    context->width = side;
    context->height = side;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, 30};
    context->framerate = AVRational{30, 1};
    context->gop_size = 6;
    context->max_b_frames = 0;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    EXPECT_EQ(avcodec_open2(context.get(), codec, nullptr), 0);

    Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = side;
    frame->height = side;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    Packet packet(av_packet_alloc());
    std::vector<EncodedFrame> encoded;
    auto drain = [&] {
        while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
            encoded.push_back(
                EncodedFrame{packet->pts, Bytes(packet->data, packet->data + packet->size)});
            av_packet_unref(packet.get());
        }
    };
    for (int index = 0; index < frame_count; ++index) {
        EXPECT_EQ(av_frame_make_writable(frame.get()), 0);
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? side : side / 2;
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < rows; ++x) {
                    frame->data[plane][y * frame->linesize[plane] + x] =
                        static_cast<uint8_t>(x * 3 + y * 2 + index * 7 + plane * 40);
                }
            }
        }
        frame->pts = index;
        EXPECT_EQ(avcodec_send_frame(context.get(), frame.get()), 0);
        drain();
    }
    avcodec_send_frame(context.get(), nullptr);
    drain();
    return encoded;
}

// The cc_data triples of every decoded frame, by presentation time.
std::map<int64_t, Bytes> decode_captions(const std::vector<EncodedFrame>& encoded) {
    std::map<int64_t, Bytes> captions;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    EXPECT_NE(codec, nullptr);
    if (codec == nullptr) {
        return captions;
    }
    CodecContext context(avcodec_alloc_context3(codec));
    EXPECT_EQ(avcodec_open2(context.get(), codec, nullptr), 0);
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    auto drain = [&] {
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            Bytes& triples = captions[frame->pts];
            if (const AVFrameSideData* data =
                    av_frame_get_side_data(frame.get(), AV_FRAME_DATA_A53_CC)) {
                triples.assign(data->data, data->data + data->size);
            }
            av_frame_unref(frame.get());
        }
    };
    for (const EncodedFrame& unit : encoded) {
        EXPECT_EQ(av_new_packet(packet.get(), static_cast<int>(unit.bytes.size())), 0);
        std::copy(unit.bytes.begin(), unit.bytes.end(), packet->data);
        packet->pts = unit.pts;
        packet->dts = unit.pts;
        EXPECT_EQ(avcodec_send_packet(context.get(), packet.get()), 0);
        av_packet_unref(packet.get());
        drain();
    }
    avcodec_send_packet(context.get(), nullptr);
    drain();
    return captions;
}

BytePair pair_of_frame(int64_t index) {
    return make_pair(static_cast<uint8_t>('A' + index), static_cast<uint8_t>('a' + index));
}

TEST(CaptionDecoder, FfmpegReadsThePairOfEveryFrame) {
    std::vector<EncodedFrame> encoded = encode_frames();
    ASSERT_EQ(encoded.size(), static_cast<size_t>(frame_count));
    for (EncodedFrame& unit : encoded) {
        const std::optional<Bytes> with_caption =
            insert_caption_nal(unit.bytes, caption_sei_nal(pair_of_frame(unit.pts)));
        ASSERT_TRUE(with_caption) << "libx264 gave an access unit that is not Annex B";
        unit.bytes = *with_caption;
    }
    const std::map<int64_t, Bytes> captions = decode_captions(encoded);
    ASSERT_EQ(captions.size(), static_cast<size_t>(frame_count));
    for (const auto& [pts, triples] : captions) {
        const BytePair pair = pair_of_frame(pts);
        EXPECT_EQ(triples, (Bytes{0xFC, pair.first, pair.second, 0xFD, 0x80, 0x80}))
            << "frame " << pts;
    }
}

TEST(CaptionDecoder, FramesWithoutACaptionMessageHaveNoCaptionData) {
    const std::map<int64_t, Bytes> captions = decode_captions(encode_frames());
    ASSERT_EQ(captions.size(), static_cast<size_t>(frame_count));
    for (const auto& [pts, triples] : captions) {
        EXPECT_TRUE(triples.empty()) << "frame " << pts;
    }
}

TEST(CaptionDecoder, ASentCaptionArrivesAPairAFrame) {
    auto queue = new_caption_queue();
    ManualClock clock;
    ASSERT_EQ(send_captions("Hi there.", clock, [](std::string_view) {}).encodes, 1u);
    std::vector<EncodedFrame> encoded = encode_frames();
    ASSERT_EQ(encoded.size(), static_cast<size_t>(frame_count));
    for (EncodedFrame& unit : encoded) {
        if (std::optional<Bytes> nal = next_caption_nal(*queue, unit.pts / 30.0)) {
            std::optional<Bytes> with_caption = insert_caption_nal(unit.bytes, *nal);
            ASSERT_TRUE(with_caption);
            unit.bytes = std::move(*with_caption);
        }
    }
    const std::vector<BytePair> sent{roll_up_two,
                                     roll_up_two,
                                     carriage_return,
                                     carriage_return,
                                     row15_white,
                                     row15_white,
                                     make_pair('H', 'i'),
                                     make_pair(' ', 't'),
                                     make_pair('h', 'e'),
                                     make_pair('r', 'e'),
                                     BytePair{with_parity('.'), 0x80}};
    const std::map<int64_t, Bytes> captions = decode_captions(encoded);
    ASSERT_EQ(captions.size(), static_cast<size_t>(frame_count));
    for (const auto& [pts, triples] : captions) {
        if (pts < static_cast<int64_t>(sent.size())) {
            const BytePair pair = sent[static_cast<size_t>(pts)];
            EXPECT_EQ(triples, (Bytes{0xFC, pair.first, pair.second, 0xFD, 0x80, 0x80}))
                << "frame " << pts;
        } else {
            EXPECT_TRUE(triples.empty()) << "frame " << pts;
        }
    }
}

}  // namespace
}  // namespace tandra::output
