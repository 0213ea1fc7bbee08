// The NDI source picker's list through the C interface, on a system without an NDI runtime.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "render/sources/ndi_receive/ndi_receiver_board.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CNdiSources, WithoutDiscoveryEveryWaitAnswersAnEmptyArray) {
    for (const uint32_t wait_ms : {0u, 1u, 5000u, 5001u, UINT32_MAX}) {
        EXPECT_EQ(take(core_ndi_sources(wait_ms)), "[]") << wait_ms;
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CNdiAvailability, ThisSystemLoadsNoRuntimeAndSaysWhatToInstall) {
    EXPECT_EQ(core_ndi_available(), 0);
    const std::string text = take(core_ndi_status_text());
    EXPECT_NE(text.find("NDI"), std::string::npos);
    EXPECT_NE(text.find("restart the studio"), std::string::npos);
}

TEST(CSpoutSenders, PictureSharingDoesNotExistHere) {
    EXPECT_EQ(core_spout_senders(), nullptr);
    EXPECT_EQ(core_picture_sharing_supported(), 0);
}

// The front end reads the command's error as the reason the launch command row stays empty, also
// for arguments it could not fill in.
TEST(CFlatpakGames, GameCaptureOfFlatpaksIsNotOfferedAndEveryCommandSaysSo) {
    EXPECT_EQ(core_flatpak_game_status(), nullptr);
    EXPECT_EQ(take(core_flatpak_games()), "[]");
    for (const char* id : {"com.valvesoftware.Steam", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(take(core_flatpak_game_command(id, "steam -applaunch 1")),
                  R"({"error":"Flatpak game capture isn't part of this build"})");
    }
    EXPECT_EQ(take(core_flatpak_game_command(nullptr, nullptr)),
              R"({"error":"Flatpak game capture isn't part of this build"})");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

using ffi_testing::take;

// A running receiver is what the frame step lists on the board; the entry only reads it.
TEST(CNdiReceiverStatus, AnswersOnlyForARunningReceiverOfThatSenderAndBandwidth) {
    EXPECT_EQ(core_ndi_receiver_status("STUDIO (Cam)", "highest"), nullptr) << "none runs";
    {
        render::NdiReceiverListing sound(std::string("STUDIO (Cam)"),
                                         render::NdiBandwidth::audio_only);
        render::NdiReceiverSeen seen;
        seen.error = "Waiting for a picture from \"STUDIO (Cam)\"";
        seen.audio_channels = 2;
        seen.audio_rate = 48000;
        seen.track_names = {"Voice", "Music"};
        sound.post(seen);
        const std::string audio_only =
            R"({"audio_channels":2,"audio_rate":48000,"connected":false,)"
            R"("error":"Waiting for a picture from \"STUDIO (Cam)\"","height":0,"suggest":null,)"
            R"("track_names":["Voice","Music"],"video_frames":0,"width":0})";
        struct Case {
            const char* name;
            const char* bandwidth;
            const char* answer;  // null: no answer
        };
        const Case cases[] = {
            {"STUDIO (Cam)", "audio_only", audio_only.c_str()},
            {"STUDIO (Cam)", "audio", audio_only.c_str()},
            {"STUDIO (Cam)", "highest", nullptr},
            {"STUDIO (Cam)", "medium", nullptr},
            {"STUDIO (Cam)", nullptr, nullptr},
            {"STUDIO (Cam)", "lowest", nullptr},
            {"studio (cam)", "audio_only", nullptr},
            {"", "audio_only", nullptr},
            {nullptr, "audio_only", nullptr},
            {"\xff", "audio_only", nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name ? c.name : "null") + " at " +
                         (c.bandwidth ? c.bandwidth : "null"));
            char* answer = core_ndi_receiver_status(c.name, c.bandwidth);
            if (c.answer == nullptr) {
                EXPECT_EQ(answer, nullptr);
                core_free_string(answer);
            } else {
                EXPECT_EQ(take(answer), c.answer);
            }
        }
        render::NdiReceiverListing full(std::string("STUDIO (Cam)"), render::NdiBandwidth::full);
        render::NdiReceiverSeen picture;
        picture.connected = true;
        picture.width = 1920;
        picture.height = 1080;
        picture.video_frames = 12;
        full.post(picture);
        for (const char* word : {"highest", "medium", static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(word ? word : "null");
            EXPECT_EQ(take(core_ndi_receiver_status("STUDIO (Cam)", word)),
                      R"({"audio_channels":0,"audio_rate":0,"connected":true,"error":null,)"
                      R"("height":1080,"suggest":null,"track_names":[],"video_frames":12,)"
                      R"("width":1920})");
        }
    }
    EXPECT_EQ(core_ndi_receiver_status("STUDIO (Cam)", "audio_only"), nullptr)
        << "gone with its receiver";
}

}  // namespace
}  // namespace tandra
