#include "output/encoder_memory/encoder_memory.h"
#include "output/encoder_memory/failure_hook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/encoder_memory/encoder_memory_file.h"
#include "output/encoder_memory/remembered_failure.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

class EncoderMemoryFile : public ::testing::Test {
protected:
    EncoderMemoryFile() {
        std::string pattern = (fs::temp_directory_path() / "tandra-encoders-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        path_ = folder_ / "hardware-encoders.json";
    }
    ~EncoderMemoryFile() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    void write_file(std::string_view text) {
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }
    std::string file_text() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    LogLine logger() {
        return [this](std::string_view line) { log_.emplace_back(line); };
    }

    fs::path folder_;
    fs::path path_;
    std::vector<std::string> log_;
};

Stalled nvenc_stall(std::string driver, uint64_t when = 100) {
    return Stalled{"h264_nvenc", "NVIDIA GeForce RTX 3060", std::string("01:00.0"),
                   std::move(driver), "no packets for 10 s", when};
}

InventoryCard card(std::string name, uint32_t vendor, std::optional<std::string> pci,
                   std::string driver) {
    InventoryCard c;
    c.id.name = std::move(name);
    c.id.vendor = vendor;
    c.id.pci = std::move(pci);
    c.driver_version = std::move(driver);
    return c;
}

TEST_F(EncoderMemoryFile, WritesRecordsInKeyOrderPrettyAndReadsThemBack) {
    ASSERT_TRUE(encoder_memory_write(path_, {nvenc_stall("550.1")}));
    EXPECT_EQ(file_text(),
              "{\n  \"stalled\": [\n    {\n      \"card\": \"NVIDIA GeForce RTX 3060\",\n"
              "      \"driver\": \"550.1\",\n      \"encoder\": \"h264_nvenc\",\n"
              "      \"pci\": \"01:00.0\",\n      \"when\": 100,\n"
              "      \"why\": \"no packets for 10 s\"\n    }\n  ]\n}");
    EncoderMemory memory = encoder_memory_read(path_);
    EXPECT_TRUE(memory.problems.empty());
    ASSERT_EQ(memory.stalled.size(), 1u);
    EXPECT_EQ(memory.stalled[0], nvenc_stall("550.1"));
    ASSERT_TRUE(encoder_memory_write(path_, {}));
    EXPECT_EQ(file_text(), "{\n  \"stalled\": []\n}");
    EXPECT_FALSE(fs::exists(folder_ / "hardware-encoders.json.tmp"));
}

TEST_F(EncoderMemoryFile, ABadRecordDropsOnlyItself) {
    write_file(R"({"other": 1, "stalled": [
        {"encoder": "h264_qsv", "card": "Intel UHD 770"},
        {"encoder": "h264_amf"},
        {"encoder": "h264_amf", "card": "AMD", "card": "AMD"},
        ["h264_nvenc", "RTX", null, "550.1", "why", 7],
        {"encoder": "h264_qsv", "card": "x", "when": -1}
    ]})");
    EncoderMemory memory = encoder_memory_read(path_);
    ASSERT_EQ(memory.stalled.size(), 2u);
    EXPECT_EQ(memory.stalled[0], (Stalled{"h264_qsv", "Intel UHD 770", {}, "", "", 0}));
    EXPECT_EQ(memory.stalled[1], (Stalled{"h264_nvenc", "RTX", {}, "550.1", "why", 7}));
    EXPECT_EQ(memory.problems,
              (std::vector<std::string>{
                  "record 2 dropped: missing field `card`",
                  "record 3 dropped: duplicate field `card`",
                  "record 5 dropped: invalid value: integer `-1`, expected u64",
              }));
}

TEST_F(EncoderMemoryFile, AFileThatIsNotJsonIsMovedAsideAndReported) {
    write_file("{\"stalled\": [tr");
    EncoderMemory memory = encoder_memory_read(path_);
    EXPECT_TRUE(memory.stalled.empty());
    ASSERT_EQ(memory.problems.size(), 1u);
    EXPECT_NE(memory.problems[0].find("was moved to"), std::string::npos) << memory.problems[0];
    EXPECT_TRUE(fs::exists(folder_ / "hardware-encoders.json.damaged"));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(encoder_memory_read(path_).problems.empty());  // now simply missing
}

TEST_F(EncoderMemoryFile, RecordingReplacesTheSameCardsStallAndMakesMissingFolders) {
    path_ = folder_ / "a" / "b" / "hardware-encoders.json";
    ASSERT_TRUE(encoder_memory_record(path_, nvenc_stall("550.1", 1), logger()));
    ASSERT_TRUE(encoder_memory_record(path_, nvenc_stall("555.2", 2), logger()));
    Stalled other = nvenc_stall("555.2", 3);
    other.pci.reset();
    ASSERT_TRUE(encoder_memory_record(path_, other, logger()));
    EncoderMemory memory = encoder_memory_read(path_);
    ASSERT_EQ(memory.stalled.size(), 2u);
    EXPECT_EQ(memory.stalled[0], nvenc_stall("555.2", 2));
    EXPECT_EQ(memory.stalled[1], other);
    EXPECT_EQ(log_.back(),
              "[gpu] h264_nvenc on NVIDIA GeForce RTX 3060 (driver 555.2) gave nothing back on "
              "Go Live: Studio starts on software encoding (x264) from now on with this driver; "
              "Settings \u203a Graphics cards tries the card again\n");
}

TEST_F(EncoderMemoryFile, AFailedWriteIsReportedNotLoggedAsDone) {
    if (geteuid() == 0) {
        // Root writes into a read-only folder; a path under a plain file fails for everyone.
        path_ = folder_ / "plain-file" / "hardware-encoders.json";
        std::ofstream(folder_ / "plain-file") << "x";
    } else {
        ASSERT_EQ(chmod(folder_.c_str(), 0500), 0);
    }
    Result<void> recorded = encoder_memory_record(path_, nvenc_stall("550.1"), logger());
    ASSERT_FALSE(recorded.has_value());
    EXPECT_EQ(recorded.error().message.rfind("couldn't write the encoder memory ", 0), 0u);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("could not remember it"), std::string::npos) << log_[0];
}

TEST(EncoderSkips, OnlyTheFirstEncoderAutomaticWouldUseIsExamined) {
    const InventoryCard rtx = card("NVIDIA GeForce RTX 3060", 0x10DE, "01:00.0", " 550.1 ");
    const InventoryCard uhd = card("Intel UHD 770", 0x8086, "00:02.0", "23.1");
    const InventoryCard radeon = card("AMD Radeon RX 6800", 0x1002, "03:00.0", "23.1");
    struct Case {
        const char* what;
        std::vector<Stalled> memory;
        std::vector<InventoryCard> cards;
        bool skipped;
    };
    Stalled without_pci = nvenc_stall("550.1");
    without_pci.pci.reset();
    Stalled other_pci = nvenc_stall("550.1");
    other_pci.pci = "02:00.0";
    const Case cases[] = {
        {"no memory", {}, {rtx}, false},
        {"same card and driver", {nvenc_stall("550.1")}, {rtx}, true},
        {"driver updated", {nvenc_stall("560.0")}, {rtx}, false},
        {"no pci matches any pci", {without_pci}, {rtx}, true},
        {"another pci", {other_pci}, {rtx}, false},
        {"vaapi behind nvenc",
         {Stalled{"h264_vaapi", "Intel UHD 770", {}, "23.1", "", 0}},
         {uhd, rtx},
         false},
        {"vaapi alone", {Stalled{"h264_vaapi", "Intel UHD 770", {}, "23.1", "", 0}}, {uhd}, true},
        {"vaapi on an AMD card",
         {Stalled{"h264_vaapi", "AMD Radeon RX 6800", {}, "23.1", "", 0}},
         {radeon},
         true},
        // The encoder choice never opens Intel's or AMD's Windows encoders here, so a record
        // under those names is not the encoder Automatic would start with.
        {"a Windows encoder's name",
         {Stalled{"h264_qsv", "Intel UHD 770", {}, "23.1", "", 0}},
         {uhd},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkipDecision decision = automatic_skips(c.memory, c.cards);
        EXPECT_EQ(!decision.skip.empty(), c.skipped);
        EXPECT_EQ(decision.log_line.has_value(), c.skipped);
    }
    EXPECT_EQ(*automatic_skips({nvenc_stall("550.1")}, {rtx}).log_line,
              "[gpu] Automatic starts on software encoding (x264): h264_nvenc on NVIDIA GeForce "
              "RTX 3060 gave nothing back on Go Live with driver 550.1\n");
}

TEST_F(EncoderMemoryFile, ForgettingEmptiesTheFileAndTheSkipList) {
    EncoderSkipList skips;
    const InventoryCard rtx = card("NVIDIA GeForce RTX 3060", 0x10DE, "01:00.0", "550.1");
    ASSERT_TRUE(encoder_memory_record(path_, nvenc_stall("550.1"), logger()));
    encoder_memory_apply(path_, {rtx}, skips, logger());
    EXPECT_EQ(skips.current(), std::vector<std::string>{"h264_nvenc"});
    EXPECT_EQ(encoder_memory_forget(path_, skips, logger()), 1u);
    EXPECT_TRUE(skips.current().empty());
    EXPECT_EQ(log_.back(),
              "[gpu] trying the graphics card's encoder again on the next Go Live (forgot 1)\n");
    EXPECT_TRUE(encoder_memory_read(path_).stalled.empty());
}

// The start applies the memory once: a stall recorded later is applied by its own recording, not
// by a second start, and the cards are not asked for again.
TEST_F(EncoderMemoryFile, TheStartAppliesTheMemoryOnce) {
    EncoderSkipList skips;
    EncoderMemoryStart start;
    int asked = 0;
    const auto cards = [&] {
        ++asked;
        return std::vector<InventoryCard>{
            card("NVIDIA GeForce RTX 3060", 0x10DE, "01:00.0", "550.1")};
    };
    ASSERT_TRUE(encoder_memory_write(path_, {nvenc_stall("550.1")}));
    EXPECT_TRUE(start.apply_once(path_, cards, skips, logger()));
    EXPECT_EQ(skips.current(), std::vector<std::string>{"h264_nvenc"});
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].rfind("[gpu] Automatic starts on software encoding (x264): h264_nvenc", 0),
              0u);
    ASSERT_TRUE(encoder_memory_write(path_, {}));
    EXPECT_FALSE(start.apply_once(path_, cards, skips, logger()));
    EXPECT_EQ(skips.current(), std::vector<std::string>{"h264_nvenc"});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log_.size(), 1u);
}

// The hook's road end to end: a VA-API encoder that gave back no video on an AMD card is
// written down with the card's driver, and Automatic leaves h264_vaapi out from then on.
TEST_F(EncoderMemoryFile, AReportedFailureIsRememberedAndAutomaticSkipsThatEncoder) {
    EncoderSkipList skips;
    const InventoryCard radeon = card("AMD Radeon RX 6800", 0x1002, "03:00.0", " 23.40 ");
    EncoderFailureServices services = memory_failure_services(
        path_, [&] { return std::vector<InventoryCard>{radeon}; }, skips, logger());
    record_encoder_failure(EncoderFailure{"h264_vaapi", "no video", radeon.id}, services);
    const std::vector<Stalled> stalled = encoder_memory_read(path_).stalled;
    ASSERT_EQ(stalled.size(), 1u);
    EXPECT_EQ(stalled[0].encoder, "h264_vaapi");
    EXPECT_EQ(stalled[0].card, "AMD Radeon RX 6800");
    EXPECT_EQ(stalled[0].pci, "03:00.0");
    EXPECT_EQ(stalled[0].driver, "23.40");
    EXPECT_EQ(stalled[0].why, "no video");
    EXPECT_GT(stalled[0].when, 0u);
    EXPECT_EQ(skips.current(), std::vector<std::string>{"h264_vaapi"});
    EXPECT_TRUE(skips.contains("h264_vaapi"));
    EXPECT_FALSE(skips.contains("h264_nvenc"));
}

TEST(EncoderMemoryPath, TheEnvironmentNamesTheWholePath) {
    unsetenv("TANDRA_ENCODER_MEMORY");
    EXPECT_EQ(encoder_memory_path("/data"), fs::path("/data/hardware-encoders.json"));
    setenv("TANDRA_ENCODER_MEMORY", "/tmp/x/memory.json", 1);
    EXPECT_EQ(encoder_memory_path("/data"), fs::path("/tmp/x/memory.json"));
    unsetenv("TANDRA_ENCODER_MEMORY");
}

}  // namespace
}  // namespace tandra

#include "output/encoder_memory/remembered_failure.h"

namespace tandra {
namespace {

TEST(RememberedFailure, BecomesTheMemorysRecord) {
    RememberedEncoderFailure failure{"h264_nvenc", "RTX", "550.1", "no packets",
                                     std::string("pci:01:00.0"), 77};
    EXPECT_EQ(stalled_from_failure(failure),
              (Stalled{"h264_nvenc", "RTX", std::string("01:00.0"), "550.1", "no packets", 77}));
    failure.device_key = "luid:0x1";
    failure.at_s = -5;
    EXPECT_EQ(stalled_from_failure(failure),
              (Stalled{"h264_nvenc", "RTX", std::nullopt, "550.1", "no packets", 0}));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(EncoderFailureHook, AReportReachesTheHookOnlyWhenOneIsSet) {
    set_encoder_failure_hook(nullptr);
    EXPECT_FALSE(encoder_failure_hook_set());
    report_encoder_failure(EncoderFailure{"h264_vaapi", "nothing", std::nullopt});
    std::vector<EncoderFailure> seen;
    set_encoder_failure_hook([&](const EncoderFailure& failure) { seen.push_back(failure); });
    EXPECT_TRUE(encoder_failure_hook_set());
    const gpu::AdapterId card{"AMD Radeon RX 6800", 0x1002, 0x73BF, std::string("03:00.0"),
                              std::nullopt};
    report_encoder_failure(EncoderFailure{"h264_vaapi", "no video", card});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].encoder, "h264_vaapi");
    EXPECT_EQ(seen[0].detail, "no video");
    EXPECT_EQ(seen[0].card, card);
    set_encoder_failure_hook(nullptr);
    report_encoder_failure(EncoderFailure{"h264_vaapi", "again", std::nullopt});
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace tandra
