#pragma once
// Which browser engine runs a page: the studio's own browser helper (CEF) or the system's web
// view (WebView2). The front end says once at start which one the user chose; the environment
// variable TANDRA_WEB_ENGINE overrides that choice for every page opened while it is set.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace tandra::web {

enum class WebEngine : uint8_t { Cef, WebView2 };

// The user's choice for the pages opened from now on: WebView2 exactly when `value` is 1.
void set_web_engine_default(int value);
bool use_webview2_default();

// The engine TANDRA_WEB_ENGINE's value asks for (none: the variable is not set). The value is
// trimmed and its ASCII letters lowered; "webview2", "edge", "system", "webkit" and "wkwebview"
// ask for WebView2, "cef" and "chromium" for CEF, and anything else (a value that is not UTF-8
// too) leaves the default.
WebEngine wished_web_engine(std::optional<std::string_view> variable, bool webview2_default);

// Chooses each page's engine. CEF needs the browser helper program: without it the page runs in
// WebView2 and `notice` is told so, once in the chooser's life.
class WebEngineChooser {
  public:
    using Notice = std::function<void(std::string_view line)>;
    explicit WebEngineChooser(Notice notice);

    WebEngine choose(std::optional<std::string_view> variable, bool webview2_default,
                     bool helper_found);

  private:
    Notice notice_;
    std::once_flag noticed_;
};

// The engine of a page opened now, by this process's TANDRA_WEB_ENGINE and the user's choice;
// the fall-back notice goes once to standard error.
WebEngine choose_web_engine(bool helper_found);

}  // namespace tandra::web
