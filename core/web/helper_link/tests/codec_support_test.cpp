// What the file beside the browser helper says of its codecs, the hint a page that asked for one
// gets, and the helper told to withhold them when the file doesn't offer both.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "helper_fixture.h"
#include "web/helper_link/codec_support.h"

namespace tandra::web::testing {
namespace {

const std::string webm_hint =
    "This Studio's browser engine plays WebM, not MP4 (H.264/AAC) video. Use the WebM version of the video, or "
    "switch Settings \u203a Advanced \u203a Browser engine to Windows WebView2.";

// Little-endian UTF-16 of ASCII text, with its byte-order mark.
std::string utf16(const std::string& ascii) {
    std::string text = "\xff\xfe";
    for (const char c : ascii) {
        text += c;
        text += '\0';
    }
    return text;
}

TEST(CodecSupport, BothKeysAnywhereInUtf8TextMeanSupportAndTheHintFollows) {
    ScratchFolder folder;
    const auto program = folder.path() / "helper";
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const struct {
        const char* name;
        std::optional<std::string> text;  // none: no file
        bool support;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"h264 only", "h264=yes\n", false},
        {"both, any order and values", "built by the packager\naac=fdk h264=openh264", true},
        {"both on one line", "h264=aac=", true},
        {"keys in another case", "H264=1\nAAC=1\n", false},
        {"UTF-16", utf16("h264=\naac=\n"), false},
        {"not UTF-8", "h264=1\naac=1\n\xff", false},
    };
    ::setenv("TANDRA_WEB_HELPER", program.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.path() / "tandra-codecs.txt");
        if (c.text) {
            std::ofstream(folder.path() / "tandra-codecs.txt", std::ios::binary) << *c.text;
        }
        EXPECT_EQ(helper_has_codecs(program.string()), c.support);
        const std::string hint = codec_hint_text();
        EXPECT_EQ(hint == webm_hint, !c.support) << hint;
        EXPECT_EQ(hint.size(), c.support ? 236u : 174u);
    }
    ::setenv("TANDRA_WEB_HELPER", (folder.path() / "missing").c_str(), 1);
    EXPECT_EQ(codec_hint_text(), webm_hint);
    ::unsetenv("TANDRA_WEB_HELPER");
}

}  // namespace
}  // namespace tandra::web::testing
