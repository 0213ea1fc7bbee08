#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "capture/devices/capture_device_answers.h"
#include "json/write.h"

namespace tandra {
namespace {

CaptureDevice brio() {
    CaptureDeviceFacts facts;
    facts.vendor_id = 0x046d;
    facts.product_id = 0x085e;
    facts.serial = "A1B2";
    facts.model = "BRIO";
    facts.location = "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";
    facts.bus = "usb";
    return {"/dev/video0", "Logitech BRIO", facts};
}

TEST(CaptureDeviceAnswers, DevicesWithKindInstanceIdentityAndAbout) {
    std::vector<CaptureDevice> devices = {
        brio(),
        {"/dev/video2", "Dummy video device (0x0000)", {}},
    };
    devices[1].facts.bus = "virtual";
    EXPECT_EQ(
        json::to_compact_text(capture_device_entries(devices)),
        R"j([{"about":"BRIO, USB 046d:085e, serial A1B2","id":"/dev/video0","identity":)j"
        R"j({"backend":"v4l2","class":"video","container":null,"id":"/dev/video0","instance":null,)j"
        R"j("location":"pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0","model":"BRIO",)j"
        R"j("name":"Logitech BRIO","product_id":2142,"serial":"A1B2","stable_id":null,)j"
        R"j("vendor_id":1133},"instance":null,"kind":"USB","name":"Logitech BRIO"},)j"
        R"j({"about":"","id":"/dev/video2","identity":{"backend":"v4l2","class":"video",)j"
        R"j("container":null,"id":"/dev/video2","instance":null,"location":null,"model":null,)j"
        R"j("name":"Dummy video device (0x0000)","product_id":null,"serial":null,)j"
        R"j("stable_id":null,"vendor_id":null},"instance":2,"kind":"virtual camera",)j"
        R"j("name":"Dummy video device (0x0000)"}])j");
    EXPECT_EQ(json::to_compact_text(capture_device_entries({})), "[]");
}

TEST(CaptureDeviceAnswers, ModesOfTheDeviceTheNameAndPathPointTo) {
    const std::vector<CaptureDevice> devices = {
        {"/dev/video0", "USB Camera", {}},
        {"/dev/video2", "USB Camera", {}},
    };
    std::vector<std::string> asked;
    const DeviceModesFor modes_for = [&](const std::string& path) {
        asked.push_back(path);
        return std::vector<CaptureMode>{
            {"NV12", capture_rates::Any{}, 30, 1920, 1080},
            {"MJPEG", capture_rates::Range{5}, 60, 1280, 720},
        };
    };
    struct Case {
        std::optional<std::string_view> name;
        std::optional<std::string_view> path;
        std::string answer;
        std::vector<std::string> asked;
    };
    const std::string modes =
        R"([{"format":"NV12","fps":30.0,"height":1080,"width":1920},)"
        R"({"format":"MJPEG","fps":60.0,"height":720,"rates":{"min":5.0},"width":1280}])";
    const std::vector<Case> cases = {
        {"USB Camera", "video2", modes, {"/dev/video2"}},
        {"USB Camera", "", "[]", {}},  // two alike, nothing tells them apart
        {"USB Camera", std::nullopt, "[]", {}},
        {std::nullopt, "video2", "[]", {}},
        {"Gone", "", "[]", {}},
    };
    for (const Case& c : cases) {
        asked.clear();
        EXPECT_EQ(json::to_compact_text(
                      capture_device_mode_entries(c.name, c.path, devices, modes_for)),
                  c.answer);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(CaptureDeviceAnswers, RateOptionsFromTheModesTheFrontEndSendsBack) {
    const std::string mode =
        R"([{"format":"NV12","fps":59.94,"height":1080,"rates":{"list":[59.94,30]},"width":1920}])";
    struct Case {
        std::optional<std::string_view> modes;
        std::optional<std::string_view> resolution;
        std::string answer;
    };
    const std::string offered =
        R"([{"fps":59.94,"from":59.94,"native":true},{"fps":50.0,"from":59.94,"native":false},)"
        R"({"fps":30.0,"from":30.0,"native":true},{"fps":25.0,"from":59.94,"native":false},)"
        R"({"fps":24.0,"from":59.94,"native":false},{"fps":20.0,"from":59.94,"native":false},)"
        R"({"fps":15.0,"from":59.94,"native":false},{"fps":10.0,"from":59.94,"native":false}])";
    const std::vector<Case> cases = {
        {mode, "1920x1080", offered},
        {mode, "1920\u00D71080", offered},
        {mode, "auto", offered},
        {mode, std::nullopt, offered},
        {mode, "1280x720", "[]"},
        {"[]", "1920x1080", "[]"},
        {"not json", "", "[]"},
        {R"({"width":1920})", "", "[]"},
        {std::nullopt, "", "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::to_compact_text(capture_rate_option_entries(c.modes, c.resolution)),
                  c.answer)
            << c.modes.value_or("(none)") << " " << c.resolution.value_or("(none)");
    }
}

}  // namespace
}  // namespace tandra
