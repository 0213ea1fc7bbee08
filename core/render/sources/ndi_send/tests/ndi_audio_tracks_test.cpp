// The text that names a sender's sound tracks, as the studio writes it and reads it back.

#include <gtest/gtest.h>

#include "render/sources/ndi_send/ndi_audio_tracks.h"

namespace tandra::render {
namespace {

TEST(NdiAudioTracks, TheTextNamesEachPairOfChannels) {
    EXPECT_EQ(write_audio_track_metadata({"Track 1 (stream)", "Track 2"}),
              "<tandra_audio_tracks><track channels=\"1-2\" name=\"Track 1 (stream)\"/><track "
              "channels=\"3-4\" name=\"Track 2\"/></tandra_audio_tracks>");
    EXPECT_EQ(write_audio_track_metadata({}), "<tandra_audio_tracks></tandra_audio_tracks>");
    EXPECT_NE(write_audio_track_metadata({"a", "b", "c"}).find("channels=\"5-6\" name=\"c\""),
              std::string::npos);
}

TEST(NdiAudioTracks, EveryNameReadsBackAsItWasWritten) {
    struct Case {
        std::string name;
        std::string written;
    };
    const Case cases[] = {
        {"A&B", "A&amp;B"},       {"<x>", "&lt;x&gt;"},  {"say \"hi\"", "say &quot;hi&quot;"},
        {"a&lt;b", "a&amp;lt;b"},  // read back as written, not as a<b
        {"it's a/b", "it's a/b"}, {"end/>", "end/&gt;"}, {"", ""},
    };
    for (const Case& c : cases) {
        const std::string text = write_audio_track_metadata({c.name, "after"});
        EXPECT_NE(text.find("name=\"" + c.written + "\""), std::string::npos) << text;
        EXPECT_EQ(parse_audio_track_metadata(text), (std::vector<std::string>{c.name, "after"}))
            << text;
    }
}

TEST(NdiAudioTracks, OtherMetadataReadsAsNoTracks) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"<ndi_capabilities ntk_ptz=\"true\"/>", {}},
        {"<track name=\"x\"/>", {}},  // no opening tag
        {"<tandra_audio_tracks></tandra_audio_tracks>", {}},
        {"junk<tandra_audio_tracks><track channels=\"1-2\"/><track name=\"B\"/>"
         "</tandra_audio_tracks>",
         {"B"}},  // an element without a name is skipped
        {"<tandra_audio_tracks>\n  <track name=\"A\"/>\n  <track\tname=\"B\"/>", {"A"}},
        {"<tandra_audio_tracks><track name=\"open", {"open"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_audio_track_metadata(c.text), c.names) << c.text;
    }
}

}  // namespace
}  // namespace tandra::render
