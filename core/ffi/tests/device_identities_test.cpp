// Edits that point a source at a device store the device's identity in the same transaction,
// and the device session learns the device once the edit commits.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "capture/device_identities/device_identities.h"
#include "capture/device_identities/present_devices.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/commands/origin.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_session.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

class FixedDevices final : public PresentDevices {
  public:
    std::vector<DeviceIdentity> cameras;
    std::vector<DeviceIdentity> audio;
    bool audio_fails = false;
    mutable int listings = 0;

    Result<std::vector<DeviceIdentity>> capture_devices() const override {
        ++listings;
        return cameras;
    }
    Result<std::vector<DeviceIdentity>> audio_devices() const override {
        ++listings;
        if (audio_fails) {
            return fail("no audio here");
        }
        return audio;
    }
};

const DeviceIdentity webcam = new_identity("video", "dshow", "cam-1", "Webcam");
const DeviceIdentity headset = new_identity("audio_input", "wasapi", "mic-1", "Headset");
const DeviceIdentity speakers = new_identity("audio_output", "wasapi", "spk-1", "Speakers");

std::shared_ptr<FixedDevices> present_devices() {
    auto devices = std::make_shared<FixedDevices>();
    devices->cameras = {webcam};
    devices->audio = {headset, speakers};
    return devices;
}

Command set_text(const Uuid& node, const char* key, const char* text) {
    return commands::SetProperty{node, key, Value(PropertyText{text})};
}

Command store(const Uuid& node, const char* key, const DeviceIdentity& identity) {
    return commands::SetProperty{node, key, Value(PropertyOpaque{identity_to_json(identity)})};
}

Command clear(const Uuid& node) {
    return commands::SetProperty{node, "device_identity", std::nullopt};
}

Command create(const Uuid& id, const char* type_id, const char* device = nullptr) {
    commands::CreateSource command{id, type_id, "New", {}, std::nullopt};
    if (device != nullptr) {
        command.props.values.insert_or_assign("device", Value(PropertyText{device}));
    }
    return command;
}

TEST(AttachDeviceIdentities, StoresThePresentDevicesIdentityOrClearsAStaleOne) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid cam = testing::add_source(state, "Cam", "tandra.camera");
    const Uuid mic = testing::add_source(state, "Mic", "tandra.audio_input");
    const Uuid speaker = testing::add_source(state, "Speaker", "tandra.audio_output");
    const Uuid color = testing::add_source(state, "Color");
    const Uuid fresh = new_id();

    struct Case {
        const char* what;
        std::vector<Command> commands;
        std::vector<Command> appended;
        std::vector<DeviceInUse> in_use;
    };
    const std::vector<Case> cases = {
        {"a present camera", {set_text(cam, "device", "cam-1")},
         {store(cam, "device_identity", webcam)}, {{cam, webcam}}},
        {"an absent camera", {set_text(cam, "device", "cam-9")}, {clear(cam)}, {}},
        {"no device at all", {commands::SetProperty{cam, "device", std::nullopt}}, {clear(cam)},
         {}},
        {"an id of another class", {set_text(mic, "device", "cam-1")}, {clear(mic)}, {}},
        {"an output's id", {set_text(speaker, "device", "spk-1")},
         {store(speaker, "device_identity", speakers)}, {{speaker, speakers}}},
        {"a source that holds no device", {set_text(color, "device", "cam-1")}, {}, {}},
        {"a new camera without a device", {create(fresh, "tandra.camera")}, {clear(fresh)}, {}},
        {"a new microphone on a present one", {create(fresh, "tandra.audio_input", "mic-1")},
         {store(fresh, "device_identity", headset)}, {{fresh, headset}}},
        {"a camera's microphone", {set_text(cam, "audio_device", "mic-1")},
         {store(cam, "audio_identity", headset)}, {}},
        {"device first, then its microphone",
         {set_text(cam, "audio_device", "mic-1"), set_text(cam, "device", "cam-1")},
         {store(cam, "device_identity", webcam), store(cam, "audio_identity", headset)},
         {{cam, webcam}}},
        {"automatic, none, unknown and output microphones",
         {set_text(cam, "audio_device", "auto"), set_text(cam, "audio_device", "none"),
          set_text(cam, "audio_device", "mic-9"), set_text(cam, "audio_device", "spk-1")},
         {},
         {}},
    };
    for (const Case& c : cases) {
        Transaction transaction{"Edit", origins::Ui{}, c.commands, std::nullopt};
        std::shared_ptr<FixedDevices> devices = present_devices();
        EXPECT_EQ(attach_device_identities(transaction, state, *devices), c.in_use) << c.what;
        std::vector<Command> expected = c.commands;
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(transaction.commands, expected) << c.what;
    }
}

TEST(AttachDeviceIdentities, ListsNothingForOtherEditsAndSurvivesAFailedListing) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid cam = testing::add_source(state, "Cam", "tandra.camera");
    std::shared_ptr<FixedDevices> devices = present_devices();

    Transaction rename{"Rename", origins::Ui{}, {set_text(cam, "name", "cam-1")}, std::nullopt};
    const Transaction before = rename;
    EXPECT_TRUE(attach_device_identities(rename, state, *devices).empty());
    EXPECT_EQ(rename, before);
    EXPECT_EQ(devices->listings, 0);

    devices->audio_fails = true;
    Transaction both{"Devices",
                     origins::Ui{},
                     {set_text(cam, "device", "cam-1"), set_text(cam, "audio_device", "mic-1")},
                     std::nullopt};
    EXPECT_EQ(attach_device_identities(both, state, *devices),
              (std::vector<DeviceInUse>{{cam, webcam}}));
    EXPECT_EQ(both.commands.back(), store(cam, "device_identity", webcam));
}

constexpr const char* camera_id = "0192f3a0-7a5e-7000-8000-0000000000e1";

std::string create_camera(const std::string& id) {
    return R"({"cmd":"create_source","id":")" + id +
           R"(","type_id":"tandra.camera","name":"Cam )" + id.substr(id.size() - 2) +
           R"(","props":{"values":{"device":{"t":"text","v":"cam-1"}}}})";
}

TEST(CoreApplyTransaction, ACommittedDeviceEditStoresTheIdentityInItsUndoStepAndIsRemembered) {
    CoreHandle core = open_in_memory();
    core->devices = present_devices();
    const Uuid camera = *parse_uuid_opt(camera_id);

    std::string answer = take(core_apply_transaction(
        core.get(), ui_transaction("Camera", create_camera(camera_id)).c_str()));
    ASSERT_NE(answer.find(R"("result":"committed")"), std::string::npos) << answer;
    std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("device_identity":{"t":"opaque","v":{"backend":"dshow","class":)"
                         R"("video","container":null,"id":"cam-1",)"),
              std::string::npos)
        << state;
    std::optional<DeviceMemory> remembered = remembered_device(camera);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->device, webcam);

    take(core_undo(core.get()));
    EXPECT_EQ(take(core_state(core.get())).find("device_identity"), std::string::npos);

    // A refused edit teaches the session nothing.
    const std::string other = "0192f3a0-7a5e-7000-8000-0000000000e2";
    answer = take(core_apply_transaction(
        core.get(),
        ui_transaction("Camera", create_camera(other) + R"(,{"cmd":"rename","id":")" +
                                     std::string("0192f3a0-7a5e-7000-8000-0000000000ff") +
                                     R"(","name":"Nobody"})")
            .c_str()));
    ASSERT_NE(answer.find(R"("result":"rejected")"), std::string::npos) << answer;
    EXPECT_FALSE(remembered_device(*parse_uuid_opt(other)));
}

}  // namespace
}  // namespace tandra
