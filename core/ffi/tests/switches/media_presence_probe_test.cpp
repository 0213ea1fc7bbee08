// The open core's media probe: a media source added with files of unknown sound is recorded
// as having sound, or as silent with what its first silent file holds, by the core itself.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "media/test_media/test_media.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

std::string create_media(const std::string& id, const std::string& file) {
    return R"({"cmd":"create_source","id":")" + id +
           R"(","type_id":"tandra.media","name":"Clip )" + id.substr(id.size() - 2) +
           R"(","props":{"values":{"file":{"t":"path","v":")" + file + R"("}}}})";
}

TEST(MediaProbe, MediaSourcesOfUnknownSoundAreRecordedFromTheirFiles) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tandra-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    write_test_media(folder / "sound.mkv");
    write_test_media(folder / "picture.mkv", TestMediaShape{.sound = false});
    CoreHandle core = open_in_memory();
    const std::string with_sound = "0192f3a0-7a5e-7000-8000-0000000000a1";
    const std::string silent = "0192f3a0-7a5e-7000-8000-0000000000a2";
    const std::string answer = take(core_apply_transaction(
        core.get(), ui_transaction("Clips", create_media(with_sound, (folder / "sound.mkv").string()) +
                                                "," +
                                                create_media(silent, (folder / "picture.mkv").string()))
                        .c_str()));
    ASSERT_NE(answer.find(R"("result":"committed")"), std::string::npos) << answer;
    const std::string present = R"("audio_presence":{"kind":"present"})";
    const std::string detected =
        R"("audio_presence":{"detail":"video only, 64×48 MPEG4","kind":"detected_silent"})";
    std::string state;
    EXPECT_TRUE(poll_until([&] {
        state = take(core_state(core.get()));
        return state.find(present) != std::string::npos &&
               state.find(detected) != std::string::npos;
    })) << state;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra
