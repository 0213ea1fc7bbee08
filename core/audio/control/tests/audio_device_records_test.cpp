#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/control/audio_device_records.h"

namespace tandra {
namespace {

const std::string bare_identity =
    R"({"class":"","backend":"","id":"","name":"","stable_id":null,"serial":null,)"
    R"("vendor_id":null,"product_id":null,"location":null,"model":null,"instance":null,)"
    R"("container":null})";

TEST(AudioDeviceRecords, EveryMemberIsWrittenInOrderAndAbsentHintsAsNull) {
    AudioDevice headset{"alsa_card.usb-Head", "USB Headset", true, true, {}, {}};
    AudioDevice speakers{"alsa_output.pci", "Speakers", false, true, {}, {}};
    speakers.identity.device_class = "audio";
    speakers.identity.vendor_id = 0x8086;
    speakers.hints = {1, "Line Out", 2, "speakers", true};
    const Result<std::string> text = audio_devices_text({headset, speakers});
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text,
              R"([{"id":"alsa_card.usb-Head","name":"USB Headset","input":true,"output":true,)"
              R"("identity":)" + bare_identity +
                  R"(,"hints":{"form_factor":null,"jack":null,"order":null,"form":null,)"
                  R"("default":false}},)"
                  R"({"id":"alsa_output.pci","name":"Speakers","input":false,"output":true,)"
                  R"("identity":{"class":"audio","backend":"","id":"","name":"","stable_id":null,)"
                  R"("serial":null,"vendor_id":32902,"product_id":null,"location":null,)"
                  R"("model":null,"instance":null,"container":null},)"
                  R"("hints":{"form_factor":1,"jack":"Line Out","order":2,"form":"speakers",)"
                  R"("default":true}}])");
    EXPECT_EQ(audio_devices_text({}).value(), "[]");
}

}  // namespace
}  // namespace tandra
