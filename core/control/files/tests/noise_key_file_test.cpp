#include "control/files/noise_key_file.h"

#include "control/files/secret_file.h"
#include "files_fixture.h"

namespace tandra::control {
namespace {

using NoiseKeyFile = FilesTest;

TEST_F(NoiseKeyFile, MadeOnceAndKeptPrivately) {
    const auto made = keep_noise_key(folder_, clock_);
    ASSERT_TRUE(made) << made.error();
    const std::filesystem::path path = folder_ / "remote-noise-key.json";
    EXPECT_EQ(file_text(path), noise_keypair_to_json(made->pair));
    EXPECT_EQ(mode_of(path), 0600u);
    const auto again = keep_noise_key(folder_, clock_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pair, made->pair);
    EXPECT_TRUE(again->notes.empty());
}

TEST_F(NoiseKeyFile, AFileWithoutAKeyIsKeptAsideForANewOne) {
    std::filesystem::create_directories(folder_);
    const std::string damaged = R"({"private":")" + std::string(63, 'a') + R"(","public":")" +
                                std::string(64, 'b') + R"("})";
    put_file(folder_ / "remote-noise-key.json", damaged);
    const auto kept = keep_noise_key(folder_, clock_);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(file_text(folder_ / ("remote-noise-key.json.damaged-" +
                                   std::to_string(clock_.unix_ms()))),
              damaged);
    EXPECT_EQ(kept->notes.size(), 1u);
    EXPECT_EQ(noise_keypair_from_json(file_text(folder_ / "remote-noise-key.json")), kept->pair);
}

TEST_F(NoiseKeyFile, AFolderThatCantBeWrittenGivesTheSaveError) {
    // A folder where the temporary should go: the new key can't be written.
    std::filesystem::create_directories(
        temporary_path_for(folder_ / "remote-noise-key.json"));
    const auto kept = keep_noise_key(folder_, clock_);
    ASSERT_FALSE(kept);
    EXPECT_TRUE(kept.error().starts_with("can't save the remote key: ")) << kept.error();
}

}  // namespace
}  // namespace tandra::control
