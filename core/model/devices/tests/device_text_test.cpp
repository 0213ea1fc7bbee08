// The texts by which devices are recognised: container ids, numbered names, whole-word name
// matches, and the vendor, product and serial segments of device paths.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/devices/device_text.h"

namespace tandra {
namespace {

TEST(DeviceText, ContainerIdsMatchAcrossBracesCaseAndSurroundingSpace) {
    struct Case {
        std::optional<std::string_view> a;
        std::optional<std::string_view> b;
        bool same;
    };
    const Case cases[] = {
        {"{ABC-1}", "abc-1", true},
        {"{ABC-1}", " abc-1 ", true},
        {"{{abc-1}}", "abc-1", true},
        {"abc-1", "ABC-2", false},
        // Only ASCII letters fold.
        {"\u00C9", "\u00E9", false},
        {"", "", false},
        {"  ", "  ", false},
        {"{}", "", true},  // not blank before the braces go
        {std::nullopt, "abc", false},
        {"abc", std::nullopt, false},
        // A closing brace at the start and an opening one at the end stay.
        {"}abc{", "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.value_or("<none>")) + " / " +
                     std::string(c.b.value_or("<none>")));
        EXPECT_EQ(normalize_id_text(c.a, c.b), c.same);
    }
}

TEST(DeviceText, NormalizedIdStripsBothBracesAtBothEnds) {
    EXPECT_EQ(normalized_id(" {ABC-1} "), "abc-1");
    EXPECT_EQ(normalized_id("}{Ab{}"), "ab");
    EXPECT_EQ(normalized_id("{ Ab }"), " ab ");
    EXPECT_EQ(normalized_id("\u00C9"), "\u00C9");
}

TEST(DeviceText, DeviceNamesLoseTheSystemsNumbering) {
    struct Case {
        std::string_view name;
        std::string_view normalized;
    };
    const Case cases[] = {
        {"Microphone (2- USB Camera)", "Microphone (USB Camera)"},
        {"3- Line In", "Line In"},
        {"  12- Line In  ", "Line In"},
        {"2-Mic", "2-Mic"},
        {"- Mic", "- Mic"},
        {"Mic (10- A) (3- B)", "Mic (A) (3- B)"},
        {"4- Mic (5- Cam)", "Mic (Cam)"},
        {"Mic (2-Cam)", "Mic (2-Cam)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_device_name(c.name), c.normalized) << c.name;
    }
}

TEST(DeviceText, NameMatchesOnlyAWholeWordOfAtLeastFourLettersOrDigits) {
    struct Case {
        std::string_view haystack;
        std::string_view needle;
        bool matches;
    };
    const Case cases[] = {
        {"Microphone (2- HD Webcam C615)", "HD Webcam C615", true},
        {"Microphone (HD Webcam C615X)", "HD Webcam C615", false},
        {"Microphone (XHD Webcam C615)", "HD Webcam C615", false},
        {"MICROPHONE (hd webcam c615)", "HD Webcam C615", true},
        {"HD Webcam C615", "HD Webcam C615", true},
        {"HD Webcam C615", "  2- HD Webcam C615 ", true},
        {"Cam", "Cam", false},
        {"Cam Microphone", "Cam", false},
        {"Cam 4K Microphone", "Cam 4K", true},
        {"C-a-m", "C-a-m", false},
        // The first occurrence is glued to a word; a later one stands free.
        {"Cam4KX Cam4K", "Cam4K", true},
        {"Cam4KX", "Cam4K", false},
        // Letters and digits beyond ASCII count as part of a word.
        {"Kamera\u00E9 USB", "Kamera", false},
        {"Straße USB", "STRASSE", false},
        {"\u039A\u0391\u039C\u0395\u03A1\u0391 mic", "\u03BA\u03B1\u03BC\u03B5\u03C1\u03B1", true},
        {"", "Webcam", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + std::string(c.needle));
        EXPECT_EQ(name_contains_word(c.haystack, c.needle), c.matches);
    }
}

TEST(DeviceText, VendorAndProductIdsComeFromUsbFieldsElsePciFields) {
    struct Case {
        std::string_view path;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {R"(\\?\usb#vid_1b3f&pid_2a4c&mi_00#7&1&0000)", "1B3F:2A4C"},
        {R"(\\?\USB#VID_046D&PID_082D&MI_02)", "046D:082D"},
        {R"(\\?\pci#ven_8086&dev_a348&subsys_0)", "8086:A348"},
        // A bad first "vid_" is not retried later on; the PCI fields then decide.
        {"usb#vid_12g4&pid_2a4c ven_10de&dev_1e84", "10DE:1E84"},
        {"usb#vid_12g4&pid_2a4c&vid_1b3f", std::nullopt},
        {"usb#vid_1b3f", std::nullopt},
        {"usb#vid_1b3f&pid_2a4", std::nullopt},
        {"usb#vid_1b\u00E9&pid_2a4c", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(usb_or_pci_id(c.path), c.id) << c.path;
    }
}

TEST(DeviceText, SerialSegmentRefusesEmptyTextAndAnyAmpersand) {
    const std::string_view kept = "AB12CD34EF";
    const std::optional<std::string_view> back = serial_segment(kept);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->data(), kept.data());
    EXPECT_EQ(back->size(), kept.size());

    for (std::string_view refused :
         {std::string_view("6&1a2b3c&0&0000"), std::string_view("&"), std::string_view(""),
          std::string_view(), std::string_view("0123456789abcdef0&"),
          std::string_view("&0123456789abcdef0")}) {
        EXPECT_EQ(serial_segment(refused), std::nullopt) << refused;
    }
}

}  // namespace
}  // namespace tandra
