#include "sysmon/gpu_usage/drm_usage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sysmon/gpu_usage/drm_fdinfo.h"

namespace tandra::gpu_usage {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view intel_client = "pos:\t0\nflags:\t02100002\nmnt_id:\t26\n"
                                          "drm-driver:\ti915\ndrm-client-id:\t7\n"
                                          "drm-pdev:\t0000:00:02.0\n"
                                          "drm-engine-render:\t9288864 ns\n"
                                          "drm-engine-video:\t500 ns\n"
                                          "drm-engine-capacity-video:\t2\n"
                                          "drm-engine-copy:\tlots ns\n";

TEST(DrmFdinfo, ClientsAreReadAndOtherFilesAreNot) {
    const std::optional<DrmClient> client = parse_drm_fdinfo(intel_client);
    ASSERT_TRUE(client);
    EXPECT_EQ(*client, (DrmClient{"i915", "0000:00:02.0", 7,
                                  {{"render", 9288864}, {"video", 500}}, {{"video", 2}}}));
    for (const std::string_view other :
         {std::string_view("pos:\t0\nflags:\t02\n"),
          std::string_view("drm-driver:\ti915\ndrm-engine-render:\t1 ns\n"),
          std::string_view("drm-client-id:\t3\n"),
          std::string_view("drm-driver:\tamdgpu\ndrm-client-id:\t99999999999999999999\n")}) {
        EXPECT_FALSE(parse_drm_fdinfo(other)) << other;
    }
}

class FakeProc : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tandra-proc-" + std::string(::testing::UnitTest::GetInstance()
                                                  ->current_test_info()
                                                  ->name()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void open_file(const std::string& pid, const std::string& fd, const std::string& target,
                   const std::string& info) {
        fs::create_directories(root / pid / "fd");
        fs::create_directories(root / pid / "fdinfo");
        fs::remove(root / pid / "fd" / fd);
        fs::create_symlink(target, root / pid / "fd" / fd);
        std::ofstream(root / pid / "fdinfo" / fd) << info;
    }
    static std::string client(uint64_t id, const std::string& pdev, uint64_t render_ns,
                              uint64_t enc_ns) {
        return "drm-driver:\tamdgpu\ndrm-client-id:\t" + std::to_string(id) + "\ndrm-pdev:\t" +
               pdev + "\ndrm-engine-gfx:\t" + std::to_string(render_ns) +
               " ns\ndrm-engine-enc:\t" + std::to_string(enc_ns) + " ns\n";
    }
    fs::path root;
};

TEST_F(FakeProc, BusyTimeBetweenReadingsBecomesPercentagesPerCard) {
    const std::string card = "0000:03:00.0";
    open_file("100", "5", "/dev/dri/renderD128", client(1, card, 1'000'000'000, 0));
    open_file("100", "6", "/dev/dri/renderD128", client(1, card, 1'000'000'000, 0));  // dup
    open_file("100", "7", "/tmp/not-a-card", client(9, card, 5'000'000'000, 0));
    open_file("200", "3", "/dev/dri/card0", client(2, card, 0, 0));
    open_file("300", "3", "/dev/dri/card0", client(3, card, 7'000'000'000, 0));
    fs::create_directories(root / "self");
    // A card file whose usage can't be read (a read that fails, as when its process ends).
    fs::create_directories(root / "500" / "fd");
    fs::create_symlink("/dev/dri/renderD128", root / "500" / "fd" / "4");
    fs::create_directories(root / "500" / "fdinfo" / "4");
    const DrmReading before = read_drm_clients(root);
    EXPECT_EQ(before.size(), 3u);

    // One second later: client 1 drew for 0.25 s, client 2 for 0.25 s and encoded for 0.1 s,
    // client 3 went away and a new client 4 drew for 0.1 s.
    open_file("100", "5", "/dev/dri/renderD128", client(1, card, 1'250'000'000, 0));
    open_file("100", "6", "/dev/dri/renderD128", client(1, card, 1'250'000'000, 0));
    open_file("200", "3", "/dev/dri/card0", client(2, card, 250'000'000, 100'000'000));
    fs::remove_all(root / "300");
    open_file("400", "9", "/dev/dri/renderD129", client(4, card, 100'000'000, 0));
    const std::vector<CardEngineUsage> usage =
        usage_between(before, read_drm_clients(root), 1'000'000'000);
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].key, card);
    EXPECT_EQ(usage[0].driver, "amdgpu");
    EXPECT_DOUBLE_EQ(*usage[0].render_percent, 60.0);
    EXPECT_DOUBLE_EQ(*usage[0].encode_percent, 10.0);
    EXPECT_FALSE(usage[0].video_percent);
    EXPECT_DOUBLE_EQ(usage[0].whole_percent, 60.0);

    // The same walk also keeps the clients of the processes asked for (a process tree's own).
    DrmReading of_tree;
    const DrmReading all = read_drm_clients(root, {100, 400, 999}, &of_tree);
    EXPECT_EQ(all.size(), 3u);
    std::vector<uint64_t> tree_clients;
    for (const auto& [key, found] : of_tree) {
        tree_clients.push_back(found.client_id);
    }
    EXPECT_EQ(tree_clients, (std::vector<uint64_t>{1, 4}));

    // And every process's own clients under its id: a duplicated file once.
    std::map<uint32_t, DrmReading> by_process;
    (void)read_drm_clients(root, {}, nullptr, &by_process);
    std::map<uint32_t, std::vector<uint64_t>> held;
    for (const auto& [pid, clients] : by_process) {
        for (const auto& [key, found] : clients) {
            held[pid].push_back(found.client_id);
        }
    }
    EXPECT_EQ(held, (std::map<uint32_t, std::vector<uint64_t>>{{100, {1}}, {200, {2}}, {400, {4}}}));
}

TEST(DrmUsage, CapacityDividesAndFiguresStayWithinAHundred) {
    DrmReading before;
    DrmReading after;
    after[{"0000:00:02.0", 7}] =
        DrmClient{"i915", "0000:00:02.0", 7, {{"video", 1'000'000'000}, {"render", 5'000'000'000}},
                  {{"video", 2}}};
    const std::vector<CardEngineUsage> usage = usage_between(before, after, 1'000'000'000);
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_DOUBLE_EQ(*usage[0].video_percent, 50.0);
    EXPECT_DOUBLE_EQ(*usage[0].encode_percent, 50.0);  // Intel's video engine also encodes
    EXPECT_DOUBLE_EQ(*usage[0].render_percent, 100.0);
    EXPECT_DOUBLE_EQ(usage_between(before, after, 0)[0].whole_percent, 0.0);
}

}  // namespace
}  // namespace tandra::gpu_usage
