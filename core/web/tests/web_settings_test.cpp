// The engine a page runs in (the user's choice, the environment's override, the fall-back without
// the browser helper) and the store folder's texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/web_engine.h"
#include "web/web_store_dir.h"

namespace tandra::web {
namespace {

TEST(WebEngineWish, TheVariableOverridesTheDefaultOnlyWithAWordItKnows) {
    struct Case {
        std::optional<std::string_view> variable;
        bool webview2_default;
        WebEngine wish;
    };
    const Case cases[] = {
        {std::nullopt, false, WebEngine::Cef},
        {std::nullopt, true, WebEngine::WebView2},
        {"  WebView2 \n", false, WebEngine::WebView2},
        {"EDGE", false, WebEngine::WebView2},
        {"system", false, WebEngine::WebView2},
        {"WebKit", false, WebEngine::WebView2},
        {"wkwebview", false, WebEngine::WebView2},
        {"Chromium", true, WebEngine::Cef},
        {" cef ", true, WebEngine::Cef},
        {"", true, WebEngine::WebView2},
        {"firefox", false, WebEngine::Cef},
        {"web view2", false, WebEngine::Cef},
        {"\xff"
         "cef",
         true, WebEngine::WebView2},  // not UTF-8: the default
        // Only ASCII letters are lowered: a dotted capital I is no "i".
        {"WEBK\xc4\xb0T", false, WebEngine::Cef},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wished_web_engine(c.variable, c.webview2_default), c.wish)
            << (c.variable ? std::string(*c.variable) : "(not set)");
    }
}

TEST(WebEngineWish, OnlyTheNumberOneMakesWebView2TheDefault) {
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [value, webview2] : cases) {
        set_web_engine_default(value);
        EXPECT_EQ(use_webview2_default(), webview2) << value;
    }
    set_web_engine_default(0);
}

TEST(WebEngineChoice, WithoutTheHelperCefFallsBackToWebView2AndSaysSoOnce) {
    std::vector<std::string> notices;
    WebEngineChooser chooser([&](std::string_view line) { notices.emplace_back(line); });
    EXPECT_EQ(chooser.choose("cef", false, true), WebEngine::Cef);
    EXPECT_TRUE(notices.empty()) << "the helper is there";
    EXPECT_EQ(chooser.choose(std::nullopt, true, false), WebEngine::WebView2);
    EXPECT_TRUE(notices.empty()) << "WebView2 was asked for: no helper is looked for";
    EXPECT_EQ(chooser.choose("cef", false, false), WebEngine::WebView2);
    EXPECT_EQ(chooser.choose(std::nullopt, false, false), WebEngine::WebView2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              "web pages: Studio's browser engine (CEF) isn't installed with this build; using "
              "Windows WebView2\n");
}

TEST(WebStoreDir, OnlyAnAbsoluteFolderIsKept) {
    struct Case {
        std::optional<std::string_view> text;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"/home/a/.local/share/Tandra/web-store", "/home/a/.local/share/Tandra/web-store"},
        {"/", "/"},
        {"web-store", std::nullopt},
        {"./web-store", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {" /home/a/web-store", std::nullopt},
        {"/home/\xff/web-store", std::nullopt},  // not UTF-8
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::filesystem::path> kept = web_store_dir_from(c.text);
        EXPECT_EQ(kept ? std::optional<std::string>(kept->string()) : std::nullopt, c.kept)
            << (c.text ? std::string(*c.text) : "(null)");
    }
}

TEST(WebStoreDir, ATextThatNamesNoFolderClearsTheOneSetBefore) {
    set_web_store_dir("/srv/studio/web-store");
    EXPECT_EQ(get_web_store_dir(), std::filesystem::path("/srv/studio/web-store"));
    set_web_store_dir("web-store");
    EXPECT_EQ(get_web_store_dir(), std::nullopt);
    set_web_store_dir("/srv/studio/web-store");
    set_web_store_dir(std::nullopt);
    EXPECT_EQ(get_web_store_dir(), std::nullopt);
}

}  // namespace
}  // namespace tandra::web
