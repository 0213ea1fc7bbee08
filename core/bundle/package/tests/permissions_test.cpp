// Plug-in permissions in plain words: the vocabulary, host lists, folder words and the sentence.

#include "bundle/package/permissions.h"

#include <gtest/gtest.h>

namespace tandra::bundle {
namespace {

TEST(Permissions, EachKnownIdHasItsWordsAndSensitivity) {
    const std::string host253 = std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                                std::string(63, 'c') + "." + std::string(61, 'd');
    ASSERT_EQ(host253.size(), 253u);
    struct Case {
        std::string id;
        std::optional<std::string> words;  // none: unknown
        bool sensitive = false;
    };
    const Case cases[] = {
        {"scenes:read", "see your scenes and layers", false},
        {"scenes:write", "change your scenes and layers", false},
        {"chat:read", "read your chat", false},
        {"chat:send", "send chat messages as you", true},
        {"stream:control", "start and stop your stream and recording", true},
        {"audio:control", "change your audio levels and mutes", false},
        {"camera", "use your camera", true},
        {"microphone", "use your microphone", true},
        {"screen", "capture your screen", true},
        {"network", "connect to any address on the internet", true},
        {"network:api.example.com, *.cdn.example.net", "connect to api.example.com, *.cdn.example.net", true},
        {"network:a.example.com,", "connect to a.example.com", true},
        {"network: x-1.io ,\t,y.io", "connect to x-1.io, y.io", true},
        {"network:" + host253, "connect to " + host253, true},
        {"filesystem:media", "read and write files in your media folders", true},
        {"filesystem:documents", "read and write files in your Documents folder", true},
        {"filesystem:downloads", "read and write files in your Downloads folder", true},
        {"filesystem:plugin-data", "keep its own files", false},
        {"Camera", std::nullopt},
        {" camera", std::nullopt},
        {"camera ", std::nullopt},
        {"network:", std::nullopt},
        {"network: , ,", std::nullopt},
        {"network:example.com.", std::nullopt},
        {"network:.example.com", std::nullopt},
        {"network:a..b", std::nullopt},
        {"network:example.com:443", std::nullopt},
        {"network:example.com/path", std::nullopt},
        {"network:good.io, bad_host.io", std::nullopt},
        {"network:" + host253 + "d", std::nullopt},
        {"filesystem:Media", std::nullopt},
        {"filesystem:", std::nullopt},
        {"filesystem:media/x", std::nullopt},
        {"microphones", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto info = describe_permission(c.id);
        if (!c.words) {
            EXPECT_EQ(info, std::nullopt) << c.id;
            continue;
        }
        EXPECT_EQ(info, (PermissionInfo{c.id, *c.words, c.sensitive})) << c.id;
    }
}

TEST(Permissions, ListsKeepTheirOrderAndTheSentenceJoinsTheWords) {
    const std::vector<std::string> ids = {"camera", "Camera", "screen", "camera", "network:bad host"};
    EXPECT_EQ(permission_words(ids), (std::vector<std::string>{"use your camera", "capture your screen",
                                                               "use your camera"}));
    EXPECT_EQ(describe_permissions(ids).size(), 3u);
    EXPECT_EQ(unknown_permissions(ids), (std::vector<std::string>{"Camera", "network:bad host"}));
    EXPECT_EQ(unknown_permission_messages(ids),
              (std::vector<std::string>{"\"Camera\" isn't a permission Studio knows",
                                        "\"network:bad host\" isn't a permission Studio knows"}));

    const std::pair<std::vector<std::string>, std::string> sentences[] = {
        {{}, "This plugin asks for no permissions."},
        {{"unknown"}, "This plugin asks for no permissions."},
        {{"screen"}, "This plugin can capture your screen."},
        {{"microphone", "chat:read"}, "This plugin can use your microphone and read your chat."},
        {{"camera", "screen", "network"},
         "This plugin can use your camera, capture your screen and connect to any address on the "
         "internet."},
        {{"camera", "camera"}, "This plugin can use your camera and use your camera."},
    };
    for (const auto& [list, sentence] : sentences) {
        EXPECT_EQ(permission_sentence("plugin", list), sentence);
    }
}

}  // namespace
}  // namespace tandra::bundle
