#include "audio/application/hearing/hearing_registry.h"

#include <gtest/gtest.h>

namespace tandra::audio {
namespace {

TEST(HearingRegistry, ASourceIsHeardAsItsLastTextUntilCleared) {
    EXPECT_FALSE(hearing_of("game-sound"));
    set_hearing("game-sound", "hades.exe");
    set_hearing("game-sound", "Hades");
    EXPECT_EQ(hearing_of("game-sound"), "Hades");
    EXPECT_FALSE(hearing_of("Game-Sound"));  // exact bytes
    set_hearing("blank", " \t");
    EXPECT_FALSE(hearing_of("blank"));
    clear_hearing("game-sound");
    EXPECT_FALSE(hearing_of("game-sound"));
    clear_hearing("never-set");
}

}  // namespace
}  // namespace tandra::audio
