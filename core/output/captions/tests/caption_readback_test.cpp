// Caption texts sent through the entry, put into H.264 video that libx264 encodes, decoded by
// FFmpeg's own decoder and read back from its A/53 side data as a roll-up decoder shows them:
// the texts come out as they were sent, revisions and all.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cea608_reader.h"
#include "output/captions/caption_registry.h"
#include "output/captions/caption_schedule.h"
#include "output/captions/caption_sei.h"
#include "output/captions/caption_send.h"

namespace tandra::output {
namespace caption_readback {

using Bytes = std::vector<uint8_t>;
using caption_test::Cea608Reader;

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

constexpr int side = 64;
constexpr int fps = 30;

// Called with each encoded access unit and its frame number before it goes to the decoder; gives
// the access unit to decode.
using Captioner = std::function<Bytes(int64_t frame, Bytes access_unit)>;

// Encodes `count` frames with libx264, passes every access unit through `captioner`, decodes the
// result with FFmpeg's H.264 decoder and reads every frame's caption data, in presentation order.
Cea608Reader round_trip(int count, const Captioner& captioner) {
    Cea608Reader reader;
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    EXPECT_NE(encoder, nullptr) << "this FFmpeg has no libx264";
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    EXPECT_NE(decoder, nullptr);
    if (encoder == nullptr || decoder == nullptr) {
        return reader;
    }
    CodecContext encoding(avcodec_alloc_context3(encoder));
    encoding->width = side;
    encoding->height = side;
    encoding->pix_fmt = AV_PIX_FMT_YUV420P;
    encoding->time_base = AVRational{1, fps};
    encoding->framerate = AVRational{fps, 1};
    encoding->gop_size = 30;
    encoding->max_b_frames = 0;
    av_opt_set(encoding->priv_data, "preset", "ultrafast", 0);
    av_opt_set(encoding->priv_data, "tune", "zerolatency", 0);
    EXPECT_EQ(avcodec_open2(encoding.get(), encoder, nullptr), 0);
    CodecContext decoding(avcodec_alloc_context3(decoder));
    EXPECT_EQ(avcodec_open2(decoding.get(), decoder, nullptr), 0);

    std::map<int64_t, Bytes> captions;  // by presentation time
    Frame picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = side;
    picture->height = side;
    EXPECT_EQ(av_frame_get_buffer(picture.get(), 0), 0);
    Frame decoded(av_frame_alloc());
    Packet packet(av_packet_alloc());
    Packet sent(av_packet_alloc());

    auto receive_frames = [&] {
        while (avcodec_receive_frame(decoding.get(), decoded.get()) == 0) {
            Bytes& triples = captions[decoded->pts];
            if (const AVFrameSideData* data =
                    av_frame_get_side_data(decoded.get(), AV_FRAME_DATA_A53_CC)) {
                triples.assign(data->data, data->data + data->size);
            }
            av_frame_unref(decoded.get());
        }
    };
    auto receive_packets = [&] {
        while (avcodec_receive_packet(encoding.get(), packet.get()) == 0) {
            const Bytes unit = captioner(packet->pts, Bytes(packet->data, packet->data + packet->size));
            EXPECT_EQ(av_new_packet(sent.get(), static_cast<int>(unit.size())), 0);
            std::copy(unit.begin(), unit.end(), sent->data);
            sent->pts = packet->pts;
            sent->dts = packet->dts;
            EXPECT_EQ(avcodec_send_packet(decoding.get(), sent.get()), 0);
            av_packet_unref(sent.get());
            av_packet_unref(packet.get());
            receive_frames();
        }
    };
    for (int index = 0; index < count; ++index) {
        EXPECT_EQ(av_frame_make_writable(picture.get()), 0);
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? side : side / 2;
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < rows; ++x) {
                    picture->data[plane][y * picture->linesize[plane] + x] =
                        static_cast<uint8_t>(x * 5 + y * 3 + index * 11 + plane * 50);
                }
            }
        }
        picture->pts = index;
        EXPECT_EQ(avcodec_send_frame(encoding.get(), picture.get()), 0);
        receive_packets();
    }
    avcodec_send_frame(encoding.get(), nullptr);
    receive_packets();
    avcodec_send_packet(decoding.get(), nullptr);
    receive_frames();
    EXPECT_EQ(captions.size(), static_cast<size_t>(count));
    for (const auto& [pts, triples] : captions) {
        reader.frame(triples);
    }
    return reader;
}

// Gives each access unit the caption NAL unit the queue has for its video time, as the encoder
// loop does; `before` runs first for every frame, for texts sent while the video goes on.
Captioner from_queue(CaptionQueue& queue, std::function<void(int64_t)> before = {}) {
    return [&queue, before = std::move(before)](int64_t frame, Bytes unit) {
        if (before) {
            before(frame);
        }
        std::optional<Bytes> nal = next_caption_nal(queue, static_cast<double>(frame) / fps);
        if (!nal) {
            return unit;
        }
        std::optional<Bytes> with_caption = insert_caption_nal(unit, *nal);
        EXPECT_TRUE(with_caption) << "libx264 gave an access unit that is not Annex B";
        return with_caption ? *with_caption : unit;
    };
}

CaptionSendResult send(std::string_view text) {
    ManualClock clock;
    return send_captions(text, clock, [](std::string_view) {});
}

TEST(CaptionReadBack, ASentSentenceReadsBackOnItsRow) {
    auto queue = new_caption_queue();
    ASSERT_EQ(send("Hello there, how are you today?").encodes, 1u);
    const Cea608Reader reader = round_trip(60, from_queue(*queue));
    EXPECT_FALSE(reader.parity_errors());
    EXPECT_EQ(reader.rows(), (std::vector<std::string>{"Hello there, how are you today?"}));
}

TEST(CaptionReadBack, ALongCaptionRollsUpIntoRowsOf32Columns) {
    auto queue = new_caption_queue();
    const std::string text =
        "Captions roll up two rows at a time, and a row never holds more than thirty-two "
        "characters.";
    ASSERT_EQ(send(text).rows, 3u);
    const Cea608Reader reader = round_trip(150, from_queue(*queue));
    const std::vector<std::string> rows = reader.rows();
    EXPECT_EQ(rows, (std::vector<std::string>{"Captions roll up two rows at a",
                                              "time, and a row never holds more",
                                              "than thirty-two characters."}));
    for (const std::string& row : rows) {
        EXPECT_LE(row.size(), 32u) << row;
    }
    EXPECT_EQ(reader.text(), text);
}

TEST(CaptionReadBack, AccentsSpecialAndExtendedCharactersReadBackAsSent) {
    auto queue = new_caption_queue();
    const std::string text = "Café à Noël — ÉTÉ ♪♪ Über";
    ASSERT_EQ(send(text).encodes, 1u);
    const Cea608Reader reader = round_trip(90, from_queue(*queue));
    EXPECT_EQ(reader.text(), text);
}

TEST(CaptionReadBack, AGrowingRecognitionResultReadsBackAsItsLastRevision) {
    auto queue = new_caption_queue();
    // A speech recogniser's partial results as the video goes on, the last one final; the held
    // last word "will" is revised to "wheel" and back before it is written, so neither revision
    // shows twice.
    const std::map<int64_t, std::string> partials{
        {0, "so today"},
        {5, "so today we"},
        {12, "so today we will"},
        {20, "so today we wheel"},
        {24, "so today we will look at the new caption path."},
    };
    const Cea608Reader reader = round_trip(150, from_queue(*queue, [&](int64_t frame) {
                                               if (auto found = partials.find(frame);
                                                   found != partials.end()) {
                                                   EXPECT_EQ(send(found->second).encodes, 1u);
                                               }
                                           }));
    EXPECT_EQ(reader.rows(), (std::vector<std::string>{"so today we will look at the new",
                                                       "caption path."}));
}

TEST(CaptionReadBack, AFollowingTextAddsOnlyItsNewWords) {
    auto queue = new_caption_queue();
    ASSERT_EQ(send("hello world").encodes, 1u);
    const Cea608Reader reader = round_trip(90, from_queue(*queue, [&](int64_t frame) {
                                              if (frame == 45) {
                                                  EXPECT_EQ(send("hello world how are").encodes, 1u);
                                              }
                                          }));
    EXPECT_EQ(reader.rows(), (std::vector<std::string>{"hello world how are"}));
}

TEST(CaptionReadBack, ABlankTextErasesTheCaption) {
    auto queue = new_caption_queue();
    ASSERT_EQ(send("Gone soon.").encodes, 1u);
    const Cea608Reader reader = round_trip(40, from_queue(*queue, [&](int64_t frame) {
                                              if (frame == 30) {
                                                  EXPECT_TRUE(send("  ").cleared);
                                              }
                                          }));
    EXPECT_EQ(reader.rows(), (std::vector<std::string>{"Gone soon."}));
    EXPECT_EQ(reader.erases(), 1u);  // the second erase is the first one's repeated copy
}

}  // namespace caption_readback
}  // namespace tandra::output
