#include "output/errors/output_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::output {
namespace {

struct TextCase {
    const char* name;
    OutputError error;
    std::string text;
};

class OutputErrorText : public testing::TestWithParam<TextCase> {};

TEST_P(OutputErrorText, ReadsAsTheUserSeesIt) {
    EXPECT_EQ(fmt_output_error(GetParam().error), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, OutputErrorText,
    testing::Values(
        TextCase{"two_causes",
                 NoEncoder{"h264_nvenc: not in this FFmpeg; x264: the program ended"},
                 "no H.264 encoder could be opened (h264_nvenc: not in this FFmpeg; x264: the "
                 "program ended)"},
        TextCase{"no_causes", NoEncoder{}, "no H.264 encoder could be opened ()"},
        TextCase{"folder_path", CantWrite{"/home/me/Videos/", "Permission denied"},
                 "can't write /home/me/Videos/: Permission denied"},
        TextCase{"path_not_utf8", CantWrite{"/tmp/a\xff" "b.mkv", "No space left on device"},
                 "can't write /tmp/a\xEF\xBF\xBD" "b.mkv: No space left on device"},
        TextCase{"stream", Stream{"rtmp://live.example.com", "Connection refused"},
                 "stream to rtmp://live.example.com: Connection refused"},
        TextCase{"empty_destination", Stream{"", "End of file"}, "stream to : End of file"},
        TextCase{"other_unchanged", Other{"the encoder has stopped"}, "the encoder has stopped"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LabelCase {
    const char* address;
    const char* label;
};

class StreamDestinationLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(StreamDestinationLabel, NeverShowsTheStreamKey) {
    EXPECT_EQ(stream_destination_label(GetParam().address), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, StreamDestinationLabel,
    testing::Values(LabelCase{"rtmp://live.example.com/app/secret-key", "rtmp://live.example.com"},
                    LabelCase{"RTMPS://live.example.com:443/app/key", "RTMPS://live.example.com:443"},
                    LabelCase{"srt://ingest.example.com:9000?streamid=key&passphrase=p",
                              "srt://ingest.example.com:9000"},
                    LabelCase{"rtmp://host", "rtmp://host"},
                    LabelCase{"https://whip.example.com/whip/endpoint?token=t",
                              "https://whip.example.com"},
                    LabelCase{"rtmp://user:password@live.example.com/app/key",
                              "rtmp://live.example.com"},
                    LabelCase{"udp://239.0.0.1:1234#key", "udp://239.0.0.1:1234"},
                    LabelCase{"", ""}));

}  // namespace
}  // namespace tandra::output
