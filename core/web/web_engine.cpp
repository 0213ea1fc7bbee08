#include "web/web_engine.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::web {
namespace {

std::atomic<bool> webview2_default{false};

constexpr std::array<std::string_view, 5> webview2_words = {"webview2", "edge", "system", "webkit",
                                                            "wkwebview"};
constexpr std::array<std::string_view, 2> cef_words = {"cef", "chromium"};

bool among(std::string_view word, const auto& words) {
    for (std::string_view listed : words) {
        if (word == listed) {
            return true;
        }
    }
    return false;
}

}  // namespace

void set_web_engine_default(int value) {
    webview2_default.store(value == 1);
}

bool use_webview2_default() {
    return webview2_default.load();
}

WebEngine wished_web_engine(std::optional<std::string_view> variable, bool webview2_default) {
    const WebEngine fallback = webview2_default ? WebEngine::WebView2 : WebEngine::Cef;
    if (!variable || !is_valid_utf8(*variable)) {
        return fallback;
    }
    const std::string word = ascii_lowered(trim_white_space(*variable));
    if (among(word, webview2_words)) {
        return WebEngine::WebView2;
    }
    if (among(word, cef_words)) {
        return WebEngine::Cef;
    }
    return fallback;
}

WebEngineChooser::WebEngineChooser(Notice notice) : notice_(std::move(notice)) {}

WebEngine WebEngineChooser::choose(std::optional<std::string_view> variable, bool webview2_default,
                                   bool helper_found) {
    const WebEngine wish = wished_web_engine(variable, webview2_default);
    if (wish == WebEngine::WebView2 || helper_found) {
        return wish;
    }
    std::call_once(noticed_, [this] {
        if (notice_) {
            notice_(
                "web pages: Studio's browser engine (CEF) isn't installed with this build; "
                "using Windows WebView2\n");
        }
    });
    return WebEngine::WebView2;
}

WebEngine choose_web_engine(bool helper_found) {
    static WebEngineChooser chooser(
        [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); });
    const char* variable = std::getenv("TANDRA_WEB_ENGINE");
    return chooser.choose(variable ? std::optional<std::string_view>(variable) : std::nullopt,
                          use_webview2_default(), helper_found);
}

}  // namespace tandra::web
