// "Smart defaults" of the viewer mix through the C interface: the commands that give each
// source's sound the place its kind and name suggest.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

const std::string music = "0192f3a0-7a5e-7000-8000-0000000000c1";
const std::string mic = "0192f3a0-7a5e-7000-8000-0000000000c2";
const std::string caption = "0192f3a0-7a5e-7000-8000-0000000000c3";
const std::string music_folder = "0192f3a0-7a5e-7000-8000-0000000000e1";
const std::string voice_folder = "0192f3a0-7a5e-7000-8000-0000000000e2";

std::string add_audio(const std::string& source) {
    return R"({"cmd":"add_audio","source":")" + source + R"("})";
}

std::string create_folder(const std::string& id, const std::string& name) {
    return R"({"cmd":"create_audio_group","id":")" + id + R"(","name":")" + name +
           R"(","kind":"folder"})";
}

// Music and a microphone with sound, both still at "public"; a caption without sound. The
// folders exist under other cases of their names.
struct AudioSmartDefaults : testing::Test {
    CoreHandle core = open_in_memory();

    void SetUp() override {
        commit(core, create_source(music, "tandra.media", "Spotify") + "," +
                         create_source(mic, "tandra.audio_input", "Mic") + "," +
                         create_source(caption, "tandra.text", "Caption") + "," +
                         add_audio(music) + "," + add_audio(mic) + "," +
                         create_folder(music_folder, "MUSIC") + "," +
                         create_folder(voice_folder, "voice"));
    }

    std::string plan(const char* sources, int32_t flag) {
        return take(core_audio_smart_defaults_plan(core.get(), sources, flag));
    }
};

TEST_F(AudioSmartDefaults, OnlyVisibilitiesThatDifferFromTheSuggestionArePlanned) {
    const std::string visibility = R"([{"cmd":"set_audio","source":")" + music +
                                   R"(","field":{"field":"visibility","value":"public_drop_vod"}}])";
    EXPECT_EQ(plan(nullptr, 0), visibility);
    EXPECT_EQ(plan("not a list", 0), visibility);  // read as every source
    EXPECT_EQ(plan("[]", 0x100), visibility);       // only the low byte of the flag counts
    EXPECT_EQ(plan((R"([")" + mic + R"(",")" + caption + R"("])").c_str(), 0), "[]");
    EXPECT_EQ(take(core_audio_smart_defaults_plan(nullptr, nullptr, 0)),
              R"({"error":"null core"})");
}

TEST_F(AudioSmartDefaults, FoldersAreMatchedByNameWithoutRegardToCase) {
    EXPECT_EQ(plan(nullptr, 1),
              R"([{"cmd":"set_audio","source":")" + music +
                  R"(","field":{"field":"visibility","value":"public_drop_vod"}},)"
                  R"({"cmd":"set_audio","source":")" +
                  music + R"(","field":{"field":"group","value":")" + music_folder +
                  R"("}},{"cmd":"set_audio","source":")" + mic +
                  R"(","field":{"field":"group","value":")" + voice_folder + R"("}}])");
}

}  // namespace
}  // namespace tandra
