#include "quillet/publish/catalog_json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace quillet::publish {
namespace {

TEST(CatalogJson, NoTracksGiveTheEmptyCatalog) {
    EXPECT_EQ(BuildCatalogJson({}, {}),
              R"({"video":{"renditions":{}},"audio":{"renditions":{}},"producer":{"kind":"quillet-native"}})");
    EXPECT_EQ(BuildCatalogSummary({}), "0 video + 0 audio");
}

TEST(CatalogJson, TheDesignsExample) {
    const std::vector<uint8_t> init{0x01, 0x64, 0x00, 0x1f};
    TrackMeta cam_meta;
    TrackMeta mic_meta;
    mic_meta.display_name = "Mic";
    mic_meta.default_volume = 0.5;
    mic_meta.default_muted = 0;
    const std::vector<uint8_t> none;
    const std::vector<CatalogTrack> tracks{
        {"cam", "avc1", &init, &cam_meta, -1},
        {"catalog.json", "json", &none, &cam_meta, -1},
        {"mic", "opus", &none, &mic_meta, 1},
    };
    EXPECT_EQ(BuildCatalogJson(tracks, {}),
              R"({"video":{"renditions":{"cam":{"track":"cam","codec":"avc1.64001f","description":"0164001f"}}},"audio":{"renditions":{"mic":{"track":"mic","codec":"opus","sampleRate":48000,"numberOfChannels":2,"displayName":"Mic","defaultVolume":0.5,"defaultMuted":false,"onAir":true}}},"producer":{"kind":"quillet-native"}})");
    EXPECT_EQ(BuildCatalogSummary(tracks), "1 video + 1 audio: cam avc1, mic opus \"Mic\" on air");
}

TEST(CatalogJson, ShortInitGivesTheBaselineCodecAndStillADescription) {
    const std::vector<uint8_t> init{0x01, 0x64};
    const std::vector<CatalogTrack> tracks{{"v", "avc1", &init, nullptr, -1}};
    EXPECT_NE(BuildCatalogJson(tracks, {}).find(R"("codec":"avc1.42c01e","description":"0164")"),
              std::string::npos);
}

TEST(CatalogJson, NamesAreEscapedInKeyAndValueAndUtf8PassesUnchanged) {
    const std::vector<CatalogTrack> tracks{{"a\"b\\c\x01\n\xC3\xA9", "opus", nullptr, nullptr, -1}};
    const std::string text = BuildCatalogJson(tracks, {});
    const std::string escaped = R"("a\"b\\c\u0001\n)" "\xC3\xA9\"";
    EXPECT_NE(text.find(escaped + ":{\"track\":" + escaped), std::string::npos) << text;
}

TEST(CatalogJson, VolumeIsWrittenWithSixDigitsAndNonFiniteIsUnset) {
    auto volume_of = [](double v) {
        TrackMeta meta;
        meta.default_volume = v;
        const std::vector<CatalogTrack> tracks{{"m", "opus", nullptr, &meta, -1}};
        const std::string text = BuildCatalogJson(tracks, {});
        const auto at = text.find("\"defaultVolume\":");
        if (at == std::string::npos) return std::string("unset");
        const auto start = at + 16;
        return text.substr(start, text.find_first_of(",}", start) - start);
    };
    EXPECT_EQ(volume_of(std::numeric_limits<double>::quiet_NaN()), "unset");
    EXPECT_EQ(volume_of(std::numeric_limits<double>::infinity()), "unset");
    EXPECT_EQ(volume_of(-std::numeric_limits<double>::infinity()), "unset");
    EXPECT_EQ(volume_of(1.0), "1");
    EXPECT_EQ(volume_of(0.333333333), "0.333333");
    EXPECT_EQ(volume_of(1234567.0), "1.23457e+06");
}

TEST(CatalogJson, NumbersIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when the machine has one.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    }
    std::string out;
    JsonNumber(out, 0.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(out, "0.5");
}

TEST(CatalogJson, FlagsAndOptionalTextsOfAnAudioTrack) {
    TrackMeta meta;
    meta.default_muted = 5;
    meta.exclude_from_vod = 0;
    meta.group_id = "g";
    meta.group_name = "G";
    meta.source_id = "s";
    meta.audio_visibility = "public";
    meta.role = "voice";
    const std::vector<uint8_t> init{0xAB};
    const std::vector<CatalogTrack> tracks{{"m", "opus", &init, &meta, 0}};
    EXPECT_EQ(BuildCatalogJson(tracks, {"studio", "src", "agent/1"}),
              R"({"video":{"renditions":{}},"audio":{"renditions":{"m":{"track":"m","codec":"opus","sampleRate":48000,"numberOfChannels":2,"groupId":"g","groupName":"G","defaultMuted":true,"sourceId":"s","audioVisibility":"public","excludeFromVod":false,"role":"voice","onAir":false,"description":"ab"}}},"producer":{"kind":"studio","source":"src","agent":"agent/1"}})");
}

TEST(CatalogJson, OtherKindsAreSummarizedAsAudioButNotListed) {
    const std::vector<CatalogTrack> tracks{{"x", "vp09", nullptr, nullptr, -1}};
    EXPECT_EQ(BuildCatalogJson(tracks, {}), BuildCatalogJson({}, {}));
    EXPECT_EQ(BuildCatalogSummary(tracks), "0 video + 1 audio: x vp09");
}

}  // namespace
}  // namespace quillet::publish
