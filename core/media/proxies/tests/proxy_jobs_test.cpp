#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "media/proxies/proxy_jobs.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProxyJobsTest : public ::testing::Test {
  protected:
    ProxyJobsTest() {
        std::string pattern = (fs::temp_directory_path() / "tandra-jobs-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        clip_ = root_ / "clip.mp4";
        std::ofstream(clip_, std::ios::binary) << "clip bytes";
    }
    ~ProxyJobsTest() override { fs::remove_all(root_); }

    ProxyStatus settled(ProxyJobs& jobs, const std::string& source) {
        ProxyStatus status = proxy_statuses::Pending{};
        poll_until([&] {
            status = jobs.request(source, 10, std::nullopt, 720, {0, 0, 0, 0});
            return !std::holds_alternative<proxy_statuses::Pending>(status);
        });
        return status;
    }

    fs::path root_;
    fs::path clip_;
};

TEST_F(ProxyJobsTest, AProxyIsMadeOnceAndFoundAgainByALaterRun) {
    std::atomic<int> made = 0;
    const ProxyMaker maker = [&](const std::string&, const fs::path& output, uint32_t, uint64_t) {
        ++made;
        std::ofstream(output) << "proxy";
        return std::expected<void, std::string>{};
    };
    fs::path ready;
    {
        ProxyJobs jobs(root_ / "proxies", maker);
        const ProxyStatus status = settled(jobs, clip_.string());
        ASSERT_TRUE(std::holds_alternative<proxy_statuses::Ready>(status));
        ready = std::get<proxy_statuses::Ready>(status).path;
        EXPECT_TRUE(ready.filename().string().ends_with("-10-h720-30fps-h264-v1.mkv"));
        EXPECT_TRUE(fs::exists(ready));
    }
    ProxyJobs later(root_ / "proxies", maker);
    const ProxyStatus again = settled(later, clip_.string());
    ASSERT_TRUE(std::holds_alternative<proxy_statuses::Ready>(again));
    EXPECT_EQ(std::get<proxy_statuses::Ready>(again).path, ready);
    EXPECT_EQ(made, 1);
}

TEST_F(ProxyJobsTest, AFailureIsKeptAndItsPartFileRemoved) {
    std::atomic<int> made = 0;
    const ProxyMaker failing = [&](const std::string&, const fs::path& output, uint32_t, uint64_t) {
        ++made;
        std::ofstream(output) << "half";
        return std::expected<void, std::string>{std::unexpect, "the encoder stopped"};
    };
    ProxyJobs jobs(root_ / "proxies", failing);
    const ProxyStatus status = settled(jobs, clip_.string());
    ASSERT_TRUE(std::holds_alternative<proxy_statuses::Failed>(status));
    EXPECT_EQ(std::get<proxy_statuses::Failed>(status).message, "the encoder stopped");
    EXPECT_TRUE(fs::is_empty(root_ / "proxies"));
    settled(jobs, clip_.string());
    EXPECT_EQ(made, 1);
    const ProxyStatus missing = settled(jobs, (root_ / "none.mp4").string());
    ASSERT_TRUE(std::holds_alternative<proxy_statuses::Failed>(missing));
    EXPECT_EQ(std::get<proxy_statuses::Failed>(missing).message,
              "can't read it (No such file or directory)");
}

TEST_F(ProxyJobsTest, BothSeparatorsNameOneClip) {
    const ProxyKey forward{"/clips/a.mp4", 1, std::nullopt, 720, 0};
    const ProxyKey backward{"\\clips\\a.mp4", 1, std::nullopt, 720, 0};
    EXPECT_FALSE(forward < backward);
    EXPECT_FALSE(backward < forward);
    ProxyKey later = forward;
    later.modified = fs::file_time_type::clock::now();
    EXPECT_TRUE(forward < later || later < forward);
}

}  // namespace
}  // namespace tandra
