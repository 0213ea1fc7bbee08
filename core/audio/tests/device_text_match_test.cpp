// Which listed devices a source's device text names: the text inside an id, or the whole name,
// both lower-cased, over inputs and (unless only inputs count) outputs.

#include <gtest/gtest.h>

#include "audio/devices/device_host.h"

namespace tandra::audio {
namespace {

AudioDevice device(std::string id, std::string name, bool input, bool output) {
    AudioDevice d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.is_input = input;
    d.is_output = output;
    return d;
}

TEST(SelectMatchingAudioDevices, TextInTheIdOrTheWholeNameByDirection) {
    const std::vector<AudioDevice> devices = {
        device("pipewire:USB_Mic.analog", "Desk Mic", true, false),
        device("pipewire:usb_speakers", "Speakers", false, true),
        device("pipewire:headset", "Headset", true, true),
        device("pipewire:dock", "Dock", false, false),
    };
    struct Case {
        std::string_view reference;  // lower-cased by the caller
        bool inputs_only;
        std::vector<std::string_view> ids;
    };
    const Case cases[] = {
        {"usb", false, {"pipewire:USB_Mic.analog", "pipewire:usb_speakers"}},
        {"usb", true, {"pipewire:USB_Mic.analog"}},  // an output never counts then
        {"speakers", true, {}},
        {"desk mic", false, {"pipewire:USB_Mic.analog"}},
        {"desk", false, {}},  // a name is matched whole
        {"headset", true, {"pipewire:headset"}},
        {"dock", false, {}},  // neither captures nor plays
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> ids;
        for (const AudioDevice* d :
             select_matching_audio_devices(devices, c.inputs_only, c.reference)) {
            ids.push_back(d->id);
        }
        EXPECT_EQ(ids, c.ids) << c.reference << " " << c.inputs_only;
    }
}

}  // namespace
}  // namespace tandra::audio
