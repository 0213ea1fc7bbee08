#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <thread>

#include "media/proxies/proxy_key.h"
#include "media/proxies/proxy_names.h"

namespace tandra {
namespace {
namespace fs = std::filesystem;

TEST(ProxyNames, CropValuesAndNames) {
    EXPECT_EQ(crop_value(0.5), 4900);
    EXPECT_EQ(crop_value(-0.1), 0);
    EXPECT_EQ(crop_value(NAN), 0);
    EXPECT_EQ(crop_value(0.01), 100);
    EXPECT_EQ(pack_crop({0.00004, 0, 0, 0}), 0u);  // rounds to nothing on every side
    EXPECT_EQ(proxy_file_name("k-3", 720, 0), "k-3-h720-30fps-h264-v1.mkv");
    EXPECT_EQ(proxy_file_name("k-3", 720, pack_crop({0.01, 0, 0.01, 0})),
              "k-3-h720-c100-0-100-0-30fps-h264-v1.mkv");
}

TEST(ProxyNames, TheFolder) {
    std::map<std::string, std::string> values;
    const EnvironmentReader environment = [&](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found != values.end() ? std::optional(found->second) : std::nullopt;
    };
    values = {{"TANDRA_PROXY_DIR", "/p"}, {"XDG_CACHE_HOME", "/c"}};
    EXPECT_EQ(proxy_folder(environment), "/p");
    values = {{"TANDRA_PROXY_DIR", ""}, {"XDG_CACHE_HOME", "/c"}};
    EXPECT_EQ(proxy_folder(environment), "/c/tandra-studio/clip-wall-proxies");
    values = {{"XDG_CACHE_HOME", ""}, {"HOME", "/home/u"}};
    EXPECT_EQ(proxy_folder(environment), "/home/u/.cache/tandra-studio/clip-wall-proxies");
}

class ProxyFolder : public ::testing::Test {
  protected:
    ProxyFolder() {
        std::string pattern = (fs::temp_directory_path() / "tandra-proxy-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    ~ProxyFolder() override { fs::remove_all(folder_); }
    fs::path write(const std::string& name, size_t bytes, int age_seconds) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        fs::last_write_time(path, fs::file_time_type::clock::now() -
                                      std::chrono::seconds(age_seconds));
        return path;
    }
    fs::path folder_;
};

TEST_F(ProxyFolder, KeysFromContentAndLength) {
    std::ofstream(folder_ / "small.mp4", std::ios::binary) << "abc";
    EXPECT_EQ(proxy_file_key(folder_ / "small.mp4"), "24969c21d6bc549c7a2893da-3");
    std::string big(25165825, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>((i * 7 + i / 1000) % 251);
    }
    std::ofstream(folder_ / "big.mp4", std::ios::binary) << big;
    EXPECT_EQ(proxy_file_key(folder_ / "big.mp4"), "39fdef91695f8f99310d0d88-25165825");
    big.pop_back();  // exactly 24 MiB: hashed whole
    std::ofstream(folder_ / "whole.mp4", std::ios::binary) << big;
    EXPECT_EQ(proxy_file_key(folder_ / "whole.mp4"), "594ca6f3927fe7af64f17eec-25165824");
    EXPECT_FALSE(proxy_file_key(folder_ / "none.mp4"));
    EXPECT_FALSE(proxy_file_key("/dev/zero"));  // not a regular file: never read for ever
}

TEST_F(ProxyFolder, TrimRemovesTheOldestButNeverTheOneJustMade) {
    const fs::path oldest = write("a.mkv", 100, 300);
    const fs::path kept = write("b.mkv", 500, 200);
    const fs::path newer = write("c.mkv", 100, 100);
    const fs::path other = write("d.txt", 1000, 400);
    const fs::path part = write("e.mkv.part-12", 1000, 400);
    EXPECT_EQ(trim_proxy_folder(folder_, 150, kept), 200u);
    EXPECT_FALSE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(part));
    EXPECT_EQ(trim_proxy_folder(folder_ / "missing", 0, kept), 0u);
}

}  // namespace
}  // namespace tandra
