// Reconnecting a device source through the C interface: the match goes in as one undoable edit,
// and every refusal leaves the collection as it was.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "capture/device_identities/present_devices.h"
#include "ffi/capture/source_reconnect.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "model/commands/command_error.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_session.h"
#include "model/edit/transactions/edit_transaction.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

class FixedDevices final : public PresentDevices {
  public:
    std::vector<DeviceIdentity> cameras;
    Result<std::vector<DeviceIdentity>> capture_devices() const override { return cameras; }
    Result<std::vector<DeviceIdentity>> audio_devices() const override {
        return fail("no audio devices here");
    }
};

DeviceIdentity webcam(const char* id) {
    DeviceIdentity identity = new_identity("video", "v4l2", id, "Webcam");
    identity.stable_id = "usb-webcam";  // the same camera, whatever number it was given
    return identity;
}

const std::string camera = "0192f3a0-7a5e-7000-8000-0000000000c1";
const std::string unchosen = "0192f3a0-7a5e-7000-8000-0000000000c2";
const std::string microphone = "0192f3a0-7a5e-7000-8000-0000000000c3";
const std::string caption = "0192f3a0-7a5e-7000-8000-0000000000c4";
const std::string nobody = "0192f3a0-7a5e-7000-8000-0000000000ff";

struct SourceReconnect : testing::Test {
    CoreHandle core = open_in_memory();
    std::shared_ptr<FixedDevices> devices = std::make_shared<FixedDevices>();

    void SetUp() override {
        devices->cameras = {webcam("/dev/video0")};
        core->devices = devices;
        commit(core, R"({"cmd":"create_source","id":")" + camera +
                         R"(","type_id":"tandra.camera","name":"Cam","props":{"values":{"device":)"
                         R"({"t":"text","v":"/dev/video0"}}}},)" +
                         create_source(unchosen, "tandra.camera", "Spare cam") + "," +
                         create_source(microphone, "tandra.audio_input", "Mic") + "," +
                         create_source(caption, "tandra.text", "Caption"));
    }

    std::string reconnect(const char* id) { return take(core_source_reconnect(core.get(), id)); }
    std::string undo_labels() { return take(core_undo_labels(core.get())); }
};

TEST_F(SourceReconnect, ACameraFoundUnderAnotherNumberIsReconnectedAsOneUndoableEdit) {
    devices->cameras = {webcam("/dev/video2")};
    EXPECT_EQ(reconnect(camera.c_str()), R"({"device":"Webcam"})");
    EXPECT_EQ(undo_labels(), R"({"redo":null,"undo":"Reconnect device"})");
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("device":{"t":"text","v":"/dev/video2"})"), std::string::npos) << state;
    // Undone, the source records the device it had.
    take(core_undo(core.get()));
    EXPECT_NE(take(core_state(core.get())).find(R"("v":"/dev/video0")"), std::string::npos);
}

TEST_F(SourceReconnect, RefusalsAnswerTheirTextAndChangeNothing) {
    devices->cameras = {};
    struct Case {
        const char* id;
        std::string answer;
    };
    const Case cases[] = {
        {nullptr, R"({"error":"not a source id"})"},
        {"\xff", R"({"error":"not a source id"})"},
        {"cam", R"({"error":"not a source id"})"},
        {nobody.c_str(), R"({"error":"That source isn't in the collection any more"})"},
        {caption.c_str(), R"({"error":"Only a capture card, camera or audio device reconnects"})"},
        {unchosen.c_str(), R"({"error":"Choose a device for it first"})"},
        {microphone.c_str(), R"({"error":"Choose a device for it first"})"},
    };
    // The state's records (its save stamp, written before them, changes with every call).
    const auto records = [&] {
        const std::string state = take(core_state(core.get()));
        return state.substr(state.find(R"("scene_dividers":)"));
    };
    const std::string labels = undo_labels();
    const std::string state = records();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id == nullptr ? "null" : c.id);
        EXPECT_EQ(reconnect(c.id), c.answer);
    }
    EXPECT_EQ(take(core_source_reconnect(nullptr, camera.c_str())), R"({"error":"null core"})");
    // A camera that is not there is refused by the device match, with no edit.
    EXPECT_NE(reconnect(camera.c_str()).find(R"({"error":)"), std::string::npos);
    EXPECT_EQ(undo_labels(), labels);
    EXPECT_EQ(records(), state);
}

// The answer names the device by its model when the system gives one; a camera's reconnect also
// writes the device's system path, empty when its id carries none.
TEST_F(SourceReconnect, TheAnswerNamesTheModelAndACameraGetsItsDevicePath) {
    struct Case {
        const char* id;
        std::optional<std::string> model;
        std::string answer;
        std::string path;
    };
    const Case cases[] = {
        {"/dev/video2", std::nullopt, R"({"device":"Webcam"})", ""},
        {"/dev/video3", "", R"({"device":"Webcam"})", ""},
        {"@device_pnp_\\\\?\\usb#cam", "HD Cam", R"({"device":"HD Cam"})", "\\\\?\\usb#cam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DeviceIdentity present = webcam(c.id);
        present.model = c.model;
        devices->cameras = {present};
        EXPECT_EQ(reconnect(camera.c_str()), c.answer);
        std::string path;
        json::append_string(path, c.path);
        const std::string state = take(core_state(core.get()));
        EXPECT_NE(state.find(R"("device_path":{"t":"text","v":)" + path + "}"), std::string::npos)
            << state;
    }
}

TEST_F(SourceReconnect, ASourceOnTheDefaultDeviceHasNoDeviceToReconnect) {
    const std::string on_default = "0192f3a0-7a5e-7000-8000-0000000000c5";
    commit(core, R"({"cmd":"create_source","id":")" + on_default +
                     R"(","type_id":"tandra.audio_input","name":"Default mic","props":{"values":)"
                     R"({"device":{"t":"text","v":"default"}}}})");
    EXPECT_EQ(reconnect(on_default.c_str()), R"({"error":"Choose a device for it first"})");
}

// What the device pass keeps of a camera whose device was away when it looked: an identity that
// knows only the device's id, named by that id.
std::string kept_while_away(const std::string& source, const char* id) {
    return R"({"cmd":"set_property","node":")" + source +
           R"(","key":"device_identity","value":{"t":"opaque","v":)" +
           json::to_compact_text(identity_to_json(new_identity("video", "", id, id))) + "}}";
}

// How the camera that holds the device records it. The device pass runs on its own thread and
// turns the first form into the second whenever it looks while the device is away, so every form
// must leave the device to its holder.
enum class HeldAs { DeviceIdOnly, KeptWhileAway, TheDevicesIdentity };

struct HeldDevice : SourceReconnect, testing::WithParamInterface<HeldAs> {};

// The device the source wants is held by another camera: the refusal names that camera and the
// scene that shows it.
TEST_P(HeldDevice, ADeviceHeldByAnotherCameraNamesItAndItsScene) {
    const std::string other = "0192f3a0-7a5e-7000-8000-0000000000c6";
    const std::string scene = first_id(core, "scenes");
    const std::string canvas = first_id(core, "canvases");
    if (GetParam() == HeldAs::TheDevicesIdentity) {
        devices->cameras = {webcam("/dev/video2")};
    }
    commit(core,
           R"({"cmd":"create_source","id":")" + other +
               R"(","type_id":"tandra.camera","name":"Desk cam","props":{"values":{"device":)"
               R"({"t":"text","v":"/dev/video2"}}}},)" +
               add_item(scene, canvas, source_item("0192f3a0-7a5e-7000-8000-0000000000d1", other)));
    if (GetParam() == HeldAs::KeptWhileAway) {
        commit(core, kept_while_away(other, "/dev/video2"));
    }
    devices->cameras = {webcam("/dev/video2")};
    // What an earlier reconnect of the camera taught this process would settle the match.
    forget_device_session(*parse_uuid_opt(camera));
    auto state = json::parse_json_value(take(core_state(core.get())));
    ASSERT_TRUE(state.has_value());
    const json::Value& first = (*state->find("collection")->find("scenes")->if_array())[0];
    const std::string scene_name = *first.find("name")->if_string();
    EXPECT_EQ(reconnect(camera.c_str()),
              R"({"error":"Waiting for Webcam; it's in use by \"Desk cam\" in scene \")" +
                  scene_name + R"(\""})");
}

INSTANTIATE_TEST_SUITE_P(SourceReconnect, HeldDevice,
                         testing::Values(HeldAs::DeviceIdOnly, HeldAs::KeptWhileAway,
                                         HeldAs::TheDevicesIdentity),
                         [](const testing::TestParamInfo<HeldAs>& info) {
                             switch (info.param) {
                                 case HeldAs::DeviceIdOnly:
                                     return "ByItsDeviceIdOnly";
                                 case HeldAs::KeptWhileAway:
                                     return "ByWhatThePassKeptWhileItWasAway";
                                 case HeldAs::TheDevicesIdentity:
                                     return "ByTheDevicesIdentity";
                             }
                             return "";
                         });

// A camera kept by the id of its device while that device was away is reconnected to the device
// of that id once it is back, and records the device's identity from then on.
TEST_F(SourceReconnect, ACameraKeptWhileItsDeviceWasAwayFindsItAgain) {
    commit(core, kept_while_away(camera, "/dev/video0"));
    forget_device_session(*parse_uuid_opt(camera));
    EXPECT_EQ(reconnect(camera.c_str()), R"({"device":"Webcam"})");
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(
        state.find(R"("name":"Webcam","product_id":null,"serial":null,"stable_id":"usb-webcam")"),
        std::string::npos)
        << state;
}

TEST(SourceReconnectResult, ARefusedEditAnswersTheRefusalNotTheDevice) {
    const TransactionResult refused = transaction_results::Rejected{
        0, command_errors::UnknownNode{parse_uuid_opt(nobody).value()}};
    Result<std::string> answer = reconnect_result(refused, "Webcam");
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().message,
              command_error_text(command_errors::UnknownNode{parse_uuid_opt(nobody).value()}));
    EXPECT_EQ(reconnect_result(transaction_results::Nothing{}, "Webcam").value(), "Webcam");
}

}  // namespace
}  // namespace tandra
