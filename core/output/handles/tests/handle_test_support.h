#pragma once
// What the handles' tests share: a folder of their own for recording files, and reaching into
// the fake encode's recording sinks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "output/engine/outputs/sink_status.h"
#include "tests/fake_encode.h"

namespace tandra::output::handles_test {

class TempFolder {
  public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("tandra-handles-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& file, size_t count) {
    std::ofstream out(file, std::ios::binary);
    out << std::string(count, 'x');
}

// The status cell of the fake sink made for the n-th output the fake encode added.
inline std::shared_ptr<SinkStatusCell> fake_sink(engine_test::FakeEncode& fake, size_t n) {
    std::lock_guard lock(fake.state->mutex);
    return n < fake.state->sink_statuses.size() ? fake.state->sink_statuses[n] : nullptr;
}

inline size_t adds_seen(engine_test::FakeEncode& fake) {
    std::lock_guard lock(fake.state->mutex);
    return fake.state->adds.size();
}

}  // namespace tandra::output::handles_test
