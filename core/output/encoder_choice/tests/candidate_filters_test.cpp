#include "output/encoder_choice/candidate_filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/encoder_choice/encoder_names.h"
#include "output/encoder_choice/table_pruning.h"
#include "output/encoder_memory/encoder_skips.h"

namespace tandra::output {
namespace {

std::vector<std::string> names_of(const std::vector<EncoderCandidate>& candidates) {
    std::vector<std::string> names;
    for (const EncoderCandidate& candidate : candidates) {
        names.push_back(candidate.encoder);
        EXPECT_FALSE(candidate.card) << candidate.encoder;
    }
    return names;
}

TEST(CandidateFilters, NamesBecomeCandidatesWithoutACardInOrder) {
    const std::vector<std::string> names{"h264_vaapi", "x264", "h264_nvenc"};
    EXPECT_EQ(names_of(candidates_from_names(names)), names);
    EXPECT_TRUE(candidates_from_names({}).empty());
}

TEST(CandidateFilters, OnlyTheExactSoftwareNamesAreSkipped) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{"h264_nvenc", "x264", "h264_vaapi", "libx264"}, {"h264_nvenc", "h264_vaapi"}},
        {{"X264", "LibX264", "x264 ", " libx264"}, {"X264", "LibX264", "x264 ", " libx264"}},
        {{"h264_amf", "h264_qsv"}, {"h264_amf", "h264_qsv"}},
        {{"x264"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names_of(skip_software_x264(candidates_from_names(c.in))), c.out);
    }
}

class FailedEncoders : public ::testing::Test {
  protected:
    void TearDown() override { encoder_skip_list().replace({}); }
};

TEST_F(FailedEncoders, FailedHardwareEncodersAreDroppedKeepingTheOrder) {
    struct Case {
        std::vector<std::string> failed;
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{}, {"h264_nvenc", "h264_vaapi", "x264"}, {"h264_nvenc", "h264_vaapi", "x264"}},
        {{"h264_vaapi"},
         {"h264_vaapi", "h264_nvenc", "h264_vaapi", "x264"},
         {"h264_nvenc", "x264"}},
        {{"h264_nvenc", "h264_vaapi"}, {"h264_nvenc", "h264_vaapi"}, {}},
        {{"H264_NVENC"}, {"h264_nvenc"}, {"h264_nvenc"}},
    };
    for (const Case& c : cases) {
        encoder_skip_list().replace(c.failed);
        std::vector<EncoderCandidate> candidates = candidates_from_names(c.in);
        drop_failed_encoders(candidates);
        EXPECT_EQ(names_of(candidates), c.out);
    }
}

TEST(EncoderNames, DisplayNamesByKey) {
    struct Case {
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        {"h264_nvenc", "NVENC"},
        {"h264_vaapi", "VA-API"},
        {"h264_amf", "AMD AMF"},
        {"h264_qsv", "Intel Quick Sync"},
        {"x264", "x264"},
        {"libx264", "x264"},
        {"h264_videotoolbox", "VideoToolbox"},
        {"h264_nvenc ", "hardware encoder"},
        {"H264_NVENC", "hardware encoder"},
        {"", "hardware encoder"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoder_display_name(c.key), c.shown) << c.key;
    }
}

struct Source {
    uint64_t id = 0;
    int state = 0;
};

TEST(TablePruning, ByNameAndIdentifier) {
    std::unordered_map<std::string, Source> table{
        {"mic", {1, 0}}, {"game", {2, 0}}, {"old", {3, 0}}};
    const std::unordered_map<std::string, uint64_t> fresh{{"mic", 1}, {"game", 9}};
    prune_by_name_and_id(table, fresh, [](const Source& s) { return s.id; });
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.contains("mic"));
    prune_by_name_and_id(table, std::unordered_map<std::string, uint64_t>{},
                         [](const Source& s) { return s.id; });
    EXPECT_TRUE(table.empty());
}

TEST(TablePruning, ByNames) {
    struct Record {
        std::string name;
    };
    std::unordered_map<std::string, int> table{{"a", 1}, {"b", 2}, {"c", 3}};
    prune_by_names(table, std::vector<Record>{{"a"}, {"c"}, {"z"}},
                   [](const Record& r) { return r.name; });
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.contains("a") && table.contains("c"));
    prune_by_names(table, std::vector<Record>{}, [](const Record& r) { return r.name; });
    EXPECT_TRUE(table.empty());
}

TEST(TablePruning, ByTheWholeEntry) {
    struct Entry {
        uint32_t number = 0;
        uint16_t small = 0;
    };
    struct Record {
        std::string name;
        bool of_kind = true;
        uint32_t number = 0;
        uint16_t small = 0;
    };
    std::unordered_map<std::string, Entry> table{
        {"same", {1, 2}}, {"other number", {1, 2}}, {"other kind", {1, 2}}, {"gone", {1, 2}}};
    const std::vector<Record> records{
        {"same", true, 1, 2}, {"other number", true, 1, 3}, {"other kind", false, 1, 2}};
    prune_by_entry(table, records, [](const Record& r, const auto& entry) {
        return r.of_kind && r.name == entry.first && r.number == entry.second.number &&
               r.small == entry.second.small;
    });
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.contains("same"));
}

TEST(TablePruning, ByTheKeysOfAnotherTable) {
    std::unordered_map<std::string, int> table{{"a", 1}, {"b", 2}};
    prune_by_keys(table, std::unordered_map<std::string, bool>{{"b", true}, {"c", true}});
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.contains("b"));
    prune_by_keys(table, std::unordered_map<std::string, bool>{});
    EXPECT_TRUE(table.empty());
}

}  // namespace
}  // namespace tandra::output
