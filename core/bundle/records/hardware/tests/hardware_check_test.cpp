#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bundle/records/hardware/hardware_check.h"
#include "bundle/records/values/bundle_reading.h"
#include "json/testing/record_test_support.h"

namespace tandra::bundle {
namespace {

using json::testing::parsed;

constexpr std::string_view sha = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";

// A consistent declaration: one backend on linux-x64 with a runtime of one package.
std::string declaration(std::string_view backend_extra = "", std::string_view package_extra = "",
                        std::string_view runtime_key = "onnx", std::string_view platform = "linux-x64") {
    return std::string(R"({"summary":"Needs a card","backends":[{"id":"cuda","name":"CUDA",)"
                       R"("platforms":["linux-x64"],"runtime":"onnx")") +
           std::string(backend_extra) + R"(}],"runtimes":{")" + std::string(runtime_key) +
           R"(":{")" + std::string(platform) +
           R"(":{"unpackedBytes":10,"packages":[{"name":"ort","version":"1.2",)"
           R"("url":"https://github.com/microsoft/onnxruntime/releases/download/v1/ort.tgz",)"
           R"("sha256":")" + std::string(sha) +
           R"(","license":{"name":"MIT","text":"licenses/ort.txt"},"extract":[{"from":"lib/"}])" +
           std::string(package_extra) + "}]}}}}";
}

std::string check(const std::string& text, std::vector<std::string> binaries = {"linux-x64"}) {
    auto hardware = read_hardware(parsed(text));
    if (!hardware) {
        return "read: " + hardware.error().text();
    }
    const std::optional<std::string> problem = check_hardware(
        *hardware, binaries, [](std::string_view path) { return path == "licenses/ort.txt"; });
    return problem ? *problem : "ok";
}

TEST(HardwareCheck, SummaryAndBackends) {
    const std::string accent = "\xc3\xa9";  // two bytes, one character
    std::string three_hundred;
    for (int i = 0; i < 300; ++i) {
        three_hundred += accent;
    }
    const std::string wide = declaration();
    const std::string with_summary = [&](std::string summary) {
        std::string text = wide;
        text.replace(text.find("Needs a card"), 12, summary);
        return text;
    }(three_hundred);
    EXPECT_EQ(check(with_summary), "ok");
    std::string over = with_summary;
    over.insert(over.find(accent), "x");
    EXPECT_EQ(check(over), "its hardware summary is over 300 characters");
    EXPECT_EQ(check("{}"), "its hardware lists no backends");
    EXPECT_EQ(check(R"({"backends":[]})"), "its hardware lists no backends");

    const std::string id64(64, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {R"({"backends":[{"id":")" + id64 + R"(","name":"N"}]})",
         "hardware backend \"" + id64 + "\" lists no platforms"},
        {R"({"backends":[{"id":")" + id64 + R"(a","name":"N"}]})",
         "hardware backend \"" + id64 + "a\" isn't an id ([a-z0-9-])"},
        {R"({"backends":[{"id":"Cuda","name":"N"}]})",
         "hardware backend \"Cuda\" isn't an id ([a-z0-9-])"},
        {R"({"backends":[{"id":"cu_da","name":"N"}]})",
         "hardware backend \"cu_da\" isn't an id ([a-z0-9-])"},
        {R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]},{"id":"cpu","name":"M"}]})",
         "hardware backend \"cpu\" is listed twice"},
        {R"({"backends":[{"id":"cpu","name":"  "}]})", "hardware backend \"cpu\" has no name"},
        {R"({"backends":[{"id":"cpu","name":"N","platforms":["Linux-x64"]}]})",
         "hardware backend \"cpu\": \"Linux-x64\" isn't a platform Studio runs on"},
        {R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64","windows-x64"]}]})",
         "hardware backend \"cpu\" lists windows-x64, but the plugin has no windows-x64 binary"},
        {R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}]})", "ok"},
    };
    for (const auto& [text, problem] : cases) {
        EXPECT_EQ(check(text), problem) << text;
    }
    // A backend on linux-x64 of a package without that binary is refused.
    EXPECT_EQ(check(R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}]})",
                    {"windows-x64"}),
              "hardware backend \"cpu\" lists linux-x64, but the plugin has no linux-x64 binary");
    EXPECT_EQ(check(R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}]})", {}),
              "hardware backend \"cpu\" lists linux-x64, but the plugin has no linux-x64 binary");
}

TEST(HardwareCheck, GraphicsNeedsAndRuntimes) {
    const std::string label = "hardware backend \"cuda\"";
    const std::pair<std::string, std::string> cases[] = {
        {declaration(), "ok"},
        {declaration(R"(,"gpu":{})"), label + " names no GPU vendors"},
        {declaration(R"(,"gpu":{"vendors":["any"]})"), "ok"},
        {declaration(R"(,"gpu":{"vendors":["nvidia","NVIDIA"]})"),
         label + ": \"NVIDIA\" isn't a GPU vendor (any, nvidia, amd, intel, apple)"},
        {declaration(R"(,"gpu":{"vendors":["nvidia"],"minComputeCapability":"8"})"), "ok"},
        {declaration(R"(,"gpu":{"vendors":["nvidia"],"minComputeCapability":" 7.5 "})"), "ok"},
        {declaration(R"(,"gpu":{"vendors":["nvidia"],"minComputeCapability":"7.5.1"})"),
         label + ": minComputeCapability \"7.5.1\" isn't a version like 7.5"},
        {declaration(R"(,"gpu":{"vendors":["nvidia"],"minDriverCuda":"twelve"})"),
         label + ": minDriverCuda \"twelve\" isn't a version like 7.5"},
        {declaration(R"(,"gpu":{"vendors":["nvidia"],"integrated":"Allowed"})"),
         label + ": integrated is \"allowed\" or \"no\""},
        {declaration("", "", "onnx", "linux-arm64"),
         label + " runs on linux-x64, but runtime \"onnx\" has nothing for linux-x64"},
        {declaration("", "", "ONNX"), label + " needs runtime \"onnx\", which isn't in runtimes"},
    };
    for (const auto& [text, problem] : cases) {
        EXPECT_EQ(check(text), problem) << text;
    }
    // Runtimes are checked in byte order of their keys: the bad id that sorts first is named.
    EXPECT_EQ(check(R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}],)"
                    R"("runtimes":{"b_":{},"A":{},"ok":{"mac":{}}}})"),
              "runtime \"A\" isn't an id ([a-z0-9-])");
    EXPECT_EQ(check(R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}],)"
                    R"("runtimes":{"ok":{"mac":{}}}})"),
              "runtime \"ok\" (mac): \"mac\" isn't a platform Studio runs on");
    EXPECT_EQ(check(R"({"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}],)"
                    R"("runtimes":{"ok":{"linux-x64":{"unpackedBytes":1}}}})"),
              "runtime \"ok\" (linux-x64) lists no packages");
}

TEST(HardwareCheck, PackagesLicencesAndExtractRules) {
    const std::string label = "runtime \"onnx\" (linux-x64) package \"ort\"";
    auto with_package = [](std::string_view from, std::string_view to) {
        std::string text = declaration();
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<std::string, std::string> cases[] = {
        {with_package(R"("unpackedBytes":10)", R"("unpackedBytes":0)"),
         "runtime \"onnx\" (linux-x64) has no unpackedBytes"},
        {with_package(R"("version":"1.2")", R"("version":" ")"), label + " needs a name and a version"},
        {with_package("https://github.com", "http://github.com"),
         label + ": \"http://github.com/microsoft/onnxruntime/releases/download/v1/ort.tgz\" isn't an https address"},
        {with_package("ort.tgz", "ort.tar"),
         label + ": \"https://github.com/microsoft/onnxruntime/releases/download/v1/ort.tar\" isn't a package Studio unpacks (.whl, .nupkg, .zip, .tgz, .tar.gz)"},
        {with_package(std::string(sha), std::string(sha.substr(1))), label + ": its sha256 isn't 64 hex digits"},
        {with_package(R"("name":"MIT")", R"("name":"")"), label + ": its license has no name"},
        {with_package(R"("name":"MIT")", R"("name":"MIT","url":"http://x.org/mit")"),
         label + ": its license page \"http://x.org/mit\" isn't an https address"},
        {with_package(R"("name":"MIT")", R"("name":"MIT","url":"")"), "ok"},
        {with_package("licenses/ort.txt", "licenses/other.txt"),
         label + ": its license text \"licenses/other.txt\" isn't in the file"},
        {with_package(R"([{"from":"lib/"}])", "[]"), label + " extracts nothing"},
        {with_package(R"({"from":"lib/"})", R"({"from":"**/*.so","to":"/"})"), "ok"},
        {with_package(R"({"from":"lib/"})", R"({"from":"./lib/"})"),
         label + ": extract \"./lib/\" isn't a path inside the package"},
        {with_package(R"({"from":"lib/"})", R"({"from":"/lib/"})"),
         label + ": extract \"/lib/\" isn't a path inside the package"},
        {with_package(R"({"from":"lib/"})", R"({"from":"lib/../x"})"),
         label + ": extract \"lib/../x\" isn't a path inside the package"},
        {with_package(R"({"from":"lib/"})", R"({"from":"lib\\x"})"),
         label + ": extract \"lib\\x\" isn't a path inside the package"},
        {with_package(R"({"from":"lib/"})", R"({"from":"c:lib"})"),
         label + ": extract \"c:lib\" isn't a path inside the package"},
        {with_package(R"({"from":"lib/"})", R"({"from":"lib/","to":"/out/../x/"})"),
         label + ": extract destination \"out/../x\" isn't a safe folder"},
        {with_package(R"({"from":"lib/"})", R"({"from":"lib/","to":"con/x"})"),
         label + ": extract destination \"con/x\" isn't a safe folder"},
    };
    for (const auto& [text, problem] : cases) {
        EXPECT_EQ(check(text), problem) << text;
    }
}

}  // namespace
}  // namespace tandra::bundle
