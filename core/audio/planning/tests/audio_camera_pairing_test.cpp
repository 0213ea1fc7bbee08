// Each camera's sound is decided once, from the audio input of its own device, unless another
// source already captures that input; afterwards the endpoint it uses is kept current.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/planning/audio_camera_pairing.h"
#include "base/uuid.h"
#include "media/capture/carried_sound.h"
#include "model/audio/audio_input_pairing.h"
#include "model/commands/command.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

DeviceIdentity device(std::string device_class, std::string id, std::string name,
                      std::optional<std::string> container) {
    DeviceIdentity d;
    d.device_class = std::move(device_class);
    d.backend = "pipewire";
    d.id = std::move(id);
    d.name = std::move(name);
    d.container = std::move(container);
    return d;
}

Value text(std::string_view value) {
    return Value(PropertyText{std::string(value)});
}
Value stored(const DeviceIdentity& identity) {
    return Value(PropertyOpaque{identity_to_json(identity)});
}
Command set(const Uuid& node, std::string key, std::optional<Value> value) {
    return commands::SetProperty{node, std::move(key), std::move(value)};
}

struct Rig {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    DeviceIdentity picture = device("video", "v4l2:cam", "Cam", "{c1}");
    DeviceIdentity sound = device("audio_input", "pipewire:cam_audio", "Cam Audio", "{c1}");
    std::vector<DeviceIdentity> devices = {picture, sound};
    std::vector<AudioEndpointEntry> inputs = {AudioEndpointEntry{sound, {}}};

    Uuid camera(std::string_view name, std::vector<std::pair<std::string, Value>> props) {
        const Uuid id = testing::add_source(state, name, "tandra.camera");
        testing::edit_source(state, id, [&](Source& source) {
            source.audio = AudioSettings{};
            source.props.values.insert_or_assign("device", text(picture.id));
            for (auto& [key, value] : props) {
                source.props.values.insert_or_assign(key, value);
            }
        });
        return id;
    }
    CameraSoundDecisions run() const { return decide_camera_sound(state, devices, inputs); }
};

TEST(DecideCameraSound, TheFirstCameraByNameTakesItsDevicesSoundAndTheSecondStaysOff) {
    Rig rig;
    const Uuid beta = rig.camera("Beta", {});
    const Uuid alpha = rig.camera("Alpha", {});
    const CameraSoundDecisions decided = rig.run();
    EXPECT_EQ(decided.commands,
              (std::vector<Command>{set(alpha, "audio_device", text("auto")),
                                    set(alpha, "audio_identity", stored(rig.sound)),
                                    set(beta, "audio_device", text("none")),
                                    set(beta, "audio_carried_by", text(uuid_text(alpha)))}));
    EXPECT_EQ(decided.lines,
              (std::vector<std::string>{
                  "audio: Alpha takes its sound from its own device (Automatic): no other source "
                  "captures it",
                  "audio: Alpha's sound is Cam Audio (pipewire:cam_audio), its own device's "
                  "(paired by {c1})",
                  "audio: Beta's own sound stays off: \"Alpha\" already captures this device's "
                  "sound (Cam Audio), so it isn't heard twice"}));
}

TEST(DecideCameraSound, AShownMicrophoneOnTheSameInputKeepsTheCamerasSoundOff) {
    Rig rig;
    const Uuid mic = testing::add_source(rig.state, "Mic", "tandra.audio_input");
    testing::edit_source(rig.state, mic, [&](Source& source) {
        source.audio = AudioSettings{};
        source.props.values.insert_or_assign("device", text("cam_audio"));
    });
    testing::add_layer(rig.state, rig.state.scene_order[0], item_contents::Source{mic});
    const Uuid camera = rig.camera("Cam", {});
    EXPECT_EQ(rig.run().commands,
              (std::vector<Command>{set(camera, "audio_device", text("none")),
                                    set(camera, "audio_carried_by", text(uuid_text(mic)))}));
}

TEST(DecideCameraSound, LeavesCamerasWithoutAContainerOrSetToNoneAlone) {
    Rig rig;
    rig.picture.container.reset();
    rig.devices = {rig.picture, rig.sound};
    rig.camera("Undecided", {});
    rig.camera("Off", {{"audio_device", text("none")}});
    const CameraSoundDecisions decided = rig.run();
    EXPECT_TRUE(decided.commands.empty());
    EXPECT_TRUE(decided.lines.empty());
}

// The device pass keeps only the device's id of a camera whose device was away when it looked;
// once the device is back under that id, the camera pairs with its sound as before.
TEST(DecideCameraSound, ACameraKeptByItsDevicesIdTakesThatDevicesSoundOnceItIsBack) {
    Rig rig;
    const Uuid camera = rig.camera(
        "Cam", {{"device_identity",
                 stored(new_identity("video", "v4l2", rig.picture.id, rig.picture.id))}});
    EXPECT_EQ(rig.run().commands,
              (std::vector<Command>{set(camera, "audio_device", text("auto")),
                                    set(camera, "audio_identity", stored(rig.sound))}));
}

TEST(DecideCameraSound, AChosenInputBackUnderANewIdIsSavedOnce) {
    Rig rig;
    DeviceIdentity old = rig.sound;
    old.id = "pipewire:cam_audio_old";
    rig.sound.stable_id = "cam-audio-serial";
    old.stable_id = "cam-audio-serial";
    rig.inputs = {AudioEndpointEntry{rig.sound, {}}};
    const Uuid camera =
        rig.camera("Cam", {{"audio_device", text("Cam Audio")}, {"audio_identity", stored(old)}});
    CameraSoundDecisions decided = rig.run();
    EXPECT_EQ(decided.commands,
              (std::vector<Command>{set(camera, "audio_identity", stored(rig.sound))}));
    EXPECT_EQ(decided.lines,
              (std::vector<std::string>{"audio: Cam's sound found its device again under a new "
                                        "id: pipewire:cam_audio_old is now pipewire:cam_audio "
                                        "(Cam Audio)"}));
    testing::edit_source(rig.state, camera, [&](Source& source) {
        source.props.values.insert_or_assign("audio_identity", stored(rig.sound));
    });
    decided = rig.run();
    EXPECT_TRUE(decided.commands.empty());
    EXPECT_TRUE(decided.lines.empty());
}

TEST(DecideCameraSound, ACaptureWithItsOwnAudioStreamIsSavedAndClearedOnceItIsGone) {
    Rig rig;
    const Uuid camera = rig.camera("Cam", {{"audio_device", text("auto")}});
    set_sound_carried(camera, true);
    CameraSoundDecisions decided = rig.run();
    set_sound_carried(camera, false);
    EXPECT_EQ(decided.commands,
              (std::vector<Command>{set(camera, "audio_identity", text("device"))}));
    EXPECT_EQ(decided.lines, (std::vector<std::string>{"audio: Cam's sound is its device's own "
                                                       "audio stream, with its picture"}));
    testing::edit_source(rig.state, camera, [&](Source& source) {
        source.props.values.insert_or_assign("audio_identity", text("device"));
    });
    rig.devices = {rig.sound};
    EXPECT_EQ(rig.run().commands,
              (std::vector<Command>{set(camera, "audio_identity", std::nullopt)}));
}

TEST(DecideCameraSound, AnAutomaticCameraWithoutAnInputHasNoSoundOfItsOwn) {
    Rig rig;
    rig.inputs.clear();
    const Uuid camera = rig.camera("Cam", {{"audio_device", text("auto")}});
    CameraSoundDecisions decided = rig.run();
    EXPECT_EQ(decided.commands,
              (std::vector<Command>{set(camera, "audio_identity", text("none"))}));
    EXPECT_EQ(decided.lines, (std::vector<std::string>{
                                 "audio: Cam has no sound of its own: Cam has no audio "
                                 "input; choose one in its Audio setting to give it sound"}));
}

}  // namespace
}  // namespace tandra
