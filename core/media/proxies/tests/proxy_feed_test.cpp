#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_ptr.h"
#include "media/proxies/make_proxy.h"
#include "media/proxies/proxy_feed.h"
#include "media/proxies/proxy_names.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {
namespace fs = std::filesystem;

TEST(ProxySize, FromTheClipTheWantedHeightAndTheCrop) {
    struct Case {
        int width, height;
        uint32_t wanted;
        uint64_t crop;
        uint32_t out_width, out_height;
    };
    const Case cases[] = {
        {1920, 1080, 720, 0, 1280, 720},
        {1080, 1920, 720, 0, 406, 720},
        {640, 360, 720, 0, 640, 360},
        {1920, 817, 1080, 0, 1920, 816},
        {1920, 1080, 720, pack_crop({0.25, 0, 0, 0}), 960, 720},
        {1920, 1080, 720, pack_crop({0.49, 0.49, 0.49, 0.49}), 40, 20},
    };
    for (const Case& c : cases) {
        const ProxySize size = proxy_size(c.width, c.height, c.wanted, c.crop);
        EXPECT_EQ(size.width, c.out_width) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.out_height) << c.width << "x" << c.height;
    }
}

// Pictures whose first Y byte is their number, at the given times (none: no timestamp).
std::vector<int> fed(const std::vector<std::optional<double>>& times) {
    std::vector<int> out;
    ProxyFeed feed([&](std::span<const uint8_t> bytes) -> std::expected<void, std::string> {
                       out.push_back(bytes[0]);
                       return {};
                   },
                   {16, 16}, 0);
    for (size_t index = 0; index < times.size(); ++index) {
        FramePtr picture = new_frame();
        picture->format = AV_PIX_FMT_YUV420P;  // as the proxy: the scaler copies it
        picture->width = 16;
        picture->height = 16;
        EXPECT_EQ(av_frame_get_buffer(picture.get(), 32), 0);
        for (int plane = 0; plane < 3 && picture->buf[plane] != nullptr; ++plane) {
            std::fill_n(picture->buf[plane]->data, picture->buf[plane]->size,
                        static_cast<uint8_t>(index * 2 + 20));
        }
        picture->pts = times[index] ? static_cast<int64_t>(*times[index] * 1000) : AV_NOPTS_VALUE;
        picture->best_effort_timestamp = picture->pts;
        EXPECT_TRUE(feed.take_picture(*picture, 0.001));
    }
    EXPECT_TRUE(feed.finish());
    EXPECT_EQ(feed.written(), out.size());
    for (int& value : out) {
        value = (value - 20 + 1) / 2;  // back to the picture's number, through the scaler
    }
    return out;
}

TEST(ProxyFeed, ThirtyPicturesForEverySecond) {
    std::vector<std::optional<double>> twenty_five;
    for (int i = 0; i < 50; ++i) twenty_five.push_back(i * 0.04);
    const std::vector<int> slots = fed(twenty_five);
    ASSERT_EQ(slots.size(), 60u);
    EXPECT_EQ(std::vector<int>(slots.begin(), slots.begin() + 8),
              (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(fed({0.0, 3.0, 3.04}).size(), 93u);
    EXPECT_EQ(fed(std::vector<std::optional<double>>(10, std::nullopt)).size(), 11u);
    EXPECT_EQ(fed({0.0}).size(), 1u);
}

class MakeProxy : public ::testing::Test {
  protected:
    void SetUp() override {
        write_test_media(folder_.path() / "clip.mkv", {.width = 64, .height = 48, .frames = 10});
    }
    void TearDown() override { ::unsetenv("TANDRA_X264"); }
    // A stand-in encoder: a script that records its arguments and its input.
    fs::path encoder(const std::string& body) {
        const fs::path script = folder_.path() / "tandra-x264";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("TANDRA_X264", script.c_str(), 1);
        return script;
    }
    TestFolder folder_;
};

TEST_F(MakeProxy, FeedsTheEncoderRawPicturesAtThirtyASecond) {
    encoder("echo \"$@\" > \"$0.args\"; cat > \"$0.raw\"");
    const auto made = make_proxy((folder_.path() / "clip.mkv").string(),
                                 folder_.path() / "proxy.mkv", 24, 0);
    ASSERT_TRUE(made) << made.error();
    // 10 pictures at 25 a second are 0.4 s: 12 pictures of 32 x 24 in I420.
    EXPECT_EQ(fs::file_size(folder_.path() / "tandra-x264.raw"), 12u * 32 * 24 * 3 / 2);
    std::string arguments;
    std::getline(std::ifstream(folder_.path() / "tandra-x264.args"), arguments);
    EXPECT_NE(arguments.find("--input-res 32x24 --fps 30"), std::string::npos) << arguments;
    EXPECT_TRUE(arguments.ends_with("-o " + (folder_.path() / "proxy.mkv").string() + " -"));
}

TEST_F(MakeProxy, AFailingEncoderIsReportedWithItsErrorOutput) {
    encoder("cat > /dev/null; echo '  broken  ' >&2; exit 3");
    EXPECT_EQ(make_proxy((folder_.path() / "clip.mkv").string(), folder_.path() / "p.mkv", 24, 0)
                  .error(),
              "the encoder failed (exit code: 3): broken");
    encoder("cat > /dev/null; exit 4");
    EXPECT_EQ(make_proxy((folder_.path() / "clip.mkv").string(), folder_.path() / "p.mkv", 24, 0)
                  .error(),
              "the encoder failed (exit code: 4)");
}

TEST_F(MakeProxy, FailuresBeforeTheEncoder) {
    ::setenv("TANDRA_X264", "/nonexistent/tandra-x264", 1);
    EXPECT_EQ(make_proxy((folder_.path() / "clip.mkv").string(), folder_.path() / "p.mkv", 24, 0)
                  .error(),
              "TANDRA_X264 names /nonexistent/tandra-x264, which isn't there");
    write_test_media(folder_.path() / "silent.mkv", {.frames = 2, .sound = false});
    EXPECT_EQ(make_proxy((folder_.path() / "none.mkv").string(), folder_.path() / "p.mkv", 24, 0)
                  .error(),
              "can't open it (No such file or directory)");
    EXPECT_EQ(encoder_failure(static_cast<int>(0xC0000005u), ""),
              "the encoder failed (exit code: 0xc0000005)");
}

}  // namespace
}  // namespace tandra
