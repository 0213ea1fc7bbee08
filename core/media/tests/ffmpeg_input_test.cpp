#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/ffmpeg_input.h"
#include "media/ffmpeg_text.h"

namespace tandra {
namespace {

using namespace std::string_literals;

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>(v >> (8 * i) & 0xff);
    }
}
void put_u16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

// One second of silent 8 kHz mono 16-bit sound.
std::string wav_file() {
    const uint32_t rate = 8000;
    const uint32_t data_bytes = rate * 2;
    std::string wav = "RIFF";
    put_u32(wav, 36 + data_bytes);
    wav += "WAVEfmt ";
    put_u32(wav, 16);
    put_u16(wav, 1);  // PCM
    put_u16(wav, 1);  // mono
    put_u32(wav, rate);
    put_u32(wav, rate * 2);
    put_u16(wav, 2);
    put_u16(wav, 16);
    wav += "data";
    put_u32(wav, data_bytes);
    wav.append(data_bytes, '\0');
    return wav;
}

class InputSeek : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("tandra-seek-" + std::to_string(::getpid()) + ".wav");
        std::ofstream(path_, std::ios::binary) << wav_file();
        ASSERT_EQ(avformat_open_input(&input_, path_.c_str(), nullptr, nullptr), 0);
    }
    void TearDown() override {
        avformat_close_input(&input_);
        std::filesystem::remove(path_);
    }
    // What the interrupt callback leaves behind when it aborts a blocking read.
    void interrupt() {
        input_->pb->error = AVERROR_EXIT;
        input_->pb->eof_reached = 1;
    }

    std::filesystem::path path_;
    AVFormatContext* input_ = nullptr;
};

TEST_F(InputSeek, AnInterruptedInputSeeksAndReadsAgain) {
    interrupt();
    ASSERT_TRUE(seek_input(*input_, 500'000).has_value());
    EXPECT_EQ(input_->pb->error, 0);
    EXPECT_EQ(input_->pb->eof_reached, 0);
    unsigned char bytes[16];
    EXPECT_EQ(avio_read(input_->pb, bytes, sizeof bytes), int{sizeof bytes});
}

TEST_F(InputSeek, AFailedSeekPutsTheInterruptedStateBack) {
    interrupt();
    // A target later than the latest time allowed is refused.
    const auto seeked = seek_input_until(*input_, 500'000, 0);
    ASSERT_FALSE(seeked.has_value());
    EXPECT_LT(seeked.error().code, 0);
    EXPECT_EQ(input_->pb->error, AVERROR_EXIT);
    EXPECT_EQ(input_->pb->eof_reached, 1);
}

TEST_F(InputSeek, OtherFailuresAreLeftAlone) {
    input_->pb->error = AVERROR(EIO);
    input_->pb->eof_reached = 1;
    EXPECT_FALSE(seek_input_until(*input_, 500'000, 0).has_value());
    EXPECT_EQ(input_->pb->error, AVERROR(EIO));
    EXPECT_EQ(input_->pb->eof_reached, 1);
}

TEST(InputFormat, DevicesAreKnownAndBadNamesAreNot) {
    EXPECT_NE(find_input_format("wav"), nullptr);
    EXPECT_NE(find_input_format("lavfi"), nullptr);  // a device format: found only once registered
    EXPECT_EQ(find_input_format("no-such-format"), nullptr);
    EXPECT_EQ(find_input_format("wav\0x"s), nullptr);
    EXPECT_EQ(find_input_format(""), nullptr);
}

TEST(FfmpegErrorText, IsFfmpegsOwnText) {
    EXPECT_EQ(av_error_text(AVERROR_EOF), "End of file");
}

}  // namespace
}  // namespace tandra
