// Where a camera's sound comes from: the "audio_device" and "audio_identity" properties, whether
// a camera has sound to mix, and the set of listeners fed a device's own audio.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/audio/camera_audio.h"

namespace tandra {
namespace {

namespace devices = audio_device_choices;
namespace identities = audio_identity_choices;

PropertyBag bag_with(std::string key, Value value) {
    PropertyBag bag;
    bag.values.emplace(std::move(key), std::move(value));
    return bag;
}

Value opaque(std::string_view json_text) {
    return Value{PropertyOpaque{json::parse_json_value(json_text).value()}};
}

TEST(CameraAudio, AudioDeviceReadsTrimmedTextOrEnum) {
    struct Case {
        std::string_view label;
        std::optional<Value> value;
        AudioDeviceChoice choice;
    };
    const Case cases[] = {
        {"missing", std::nullopt, devices::Unset{}},
        {"auto", Value{PropertyText{"auto"}}, devices::Auto{}},
        {"auto with blanks", Value{PropertyText{" auto "}}, devices::Auto{}},
        {"auto as enum", Value{PropertyEnum{"auto"}}, devices::Auto{}},
        {"upper case is an id", Value{PropertyText{"AUTO"}}, devices::Chosen{"AUTO"}},
        {"none", Value{PropertyText{"none"}}, devices::Off{}},
        {"empty", Value{PropertyText{""}}, devices::Off{}},
        {"blank", Value{PropertyEnum{" \t"}}, devices::Off{}},
        {"an id", Value{PropertyText{" {0.0.1.0}.{ab} "}}, devices::Chosen{"{0.0.1.0}.{ab}"}},
        {"bool", Value{true}, devices::Off{}},
        {"path", Value{PropertyPath{"auto"}}, devices::Off{}},
    };
    for (const Case& c : cases) {
        const PropertyBag bag = c.value ? bag_with("audio_device", *c.value) : PropertyBag{};
        EXPECT_EQ(read_audio_device(bag), c.choice) << c.label;
    }
}

TEST(CameraAudio, AudioIdentityReadsExactWordsOrAnOpaqueIdentity) {
    DeviceIdentity mic;
    mic.device_class = "audio_input";
    mic.id = "mic-1";
    mic.container = "c1";
    struct Case {
        std::string_view label;
        std::optional<Value> value;
        AudioIdentityChoice choice;
    };
    const Case cases[] = {
        {"missing", std::nullopt, identities::Undecided{}},
        {"none", audio_identity_none_value(), identities::NoSound{}},
        {"device", audio_identity_device_value(), identities::OwnStream{}},
        {"leading blank", Value{PropertyText{" none"}}, identities::Undecided{}},
        {"upper case", Value{PropertyText{"DEVICE"}}, identities::Undecided{}},
        {"enum none", Value{PropertyEnum{"none"}}, identities::Undecided{}},
        {"object", opaque(R"({"class":"audio_input","id":"mic-1","container":"c1"})"),
         identities::Paired{mic}},
        {"array",
         opaque(R"(["audio_input","","mic-1","",null,null,null,null,null,null,null,"c1"])"),
         identities::Paired{mic}},
        {"malformed member", opaque(R"({"vendor_id":"x"})"), identities::Undecided{}},
        {"string", opaque(R"("none")"), identities::Undecided{}},
        {"null", opaque("null"), identities::Undecided{}},
        {"number", Value{int64_t{1}}, identities::Undecided{}},
    };
    for (const Case& c : cases) {
        const PropertyBag bag = c.value ? bag_with("audio_identity", *c.value) : PropertyBag{};
        EXPECT_EQ(read_audio_identity(bag), c.choice) << c.label;
    }
    EXPECT_EQ(audio_identity_none_value(), Value{PropertyText{"none"}});
    EXPECT_EQ(audio_identity_device_value(), Value{PropertyText{"device"}});
}

TEST(CameraAudio, CameraHasSoundWhenChosenOrAutoWithoutNoSound) {
    struct Case {
        std::string_view label;
        std::string_view type_id;
        bool has_audio;
        std::optional<Value> device;
        std::optional<Value> identity;
        bool sound;
    };
    const Case cases[] = {
        {"chosen", "tandra.camera", true, Value{PropertyText{"mic-1"}}, {}, true},
        {"chosen but no sound word", "tandra.camera", true, Value{PropertyText{"mic-1"}},
         audio_identity_none_value(), true},
        {"auto undecided", "tandra.camera", true, Value{PropertyText{"auto"}}, {}, true},
        {"auto own stream", "tandra.camera", true, Value{PropertyText{"auto"}},
         audio_identity_device_value(), true},
        {"auto no sound", "tandra.camera", true, Value{PropertyText{"auto"}},
         audio_identity_none_value(), false},
        {"auto, no sound word with a blank", "tandra.camera", true, Value{PropertyText{"auto"}},
         Value{PropertyText{" none"}}, true},
        {"unset", "tandra.camera", true, {}, {}, false},
        {"off", "tandra.camera", true, Value{PropertyText{"none"}}, {}, false},
        {"without audio settings", "tandra.camera", false, Value{PropertyText{"mic-1"}}, {}, false},
        {"not a camera", "tandra.Camera", true, Value{PropertyText{"mic-1"}}, {}, false},
    };
    for (const Case& c : cases) {
        PropertyBag bag;
        if (c.device) {
            bag.values.emplace("audio_device", *c.device);
        }
        if (c.identity) {
            bag.values.emplace("audio_identity", *c.identity);
        }
        const std::optional<AudioSettings> audio =
            c.has_audio ? std::optional(AudioSettings{}) : std::nullopt;
        EXPECT_EQ(camera_audio_device(c.type_id, audio, bag), c.sound) << c.label;
    }
}

TEST(CameraAudio, SourceRecordIsReadByItsTypeAudioAndProperties) {
    Source camera;
    camera.type_id = "tandra.camera";
    camera.audio = AudioSettings{};
    camera.props.values.emplace("audio_device", Value{PropertyText{"auto"}});
    EXPECT_EQ(read_audio_device(camera), AudioDeviceChoice{devices::Auto{}});
    EXPECT_EQ(read_audio_identity(camera), AudioIdentityChoice{identities::Undecided{}});
    EXPECT_TRUE(camera_audio_device(camera));
    camera.audio.reset();
    EXPECT_FALSE(camera_audio_device(camera));
}

}  // namespace
}  // namespace tandra
