#pragma once
// One page of the helper: its profile's page and view under the offscreen platform, its picture
// memory (the studio's KWEB block) and wake event, its drawing rate, and the events it reports.
// The engine draws the page into the view's inner Qt Quick widget, which keeps alpha; each paint
// of that widget brings a grab of the area it painted, no sooner than the drawing rate allows,
// compared row by row with the last picture and published with the rectangle that changed.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture_rows.h"

class QQuickWidget;
class QWebEngineProfile;
class QWebEngineView;

namespace tandra::web_helper {

class LocalPages;

// What an open line asks for, from its switches.
struct PageOptions {
    std::string url;
    int width = 1920;
    int height = 1080;
    int fps = 30;
    std::string css;
    bool allow_media = false;
    bool allow_local_apps = false;
    std::string store;
    bool keeps_nothing = false;
    // Single-page mode's ask for the page's sound memory, which this system never has: the
    // page plays into the sound server the studio named instead.
    bool capture_audio = false;
};

class ReportingPage : public QWebEnginePage {
    Q_OBJECT
  public:
    ReportingPage(QWebEngineProfile* profile, uint64_t number, QObject* parent);

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override;

  private:
    uint64_t number_;
};

class HelperPage : public QObject {
    Q_OBJECT
  public:
    // Takes the mapped block (`block`, `block_size` bytes) and the wake descriptor.
    HelperPage(uint64_t number, PageOptions options, QWebEngineProfile* profile,
               LocalPages* local_pages, uint8_t* block, size_t block_size, int wake);
    ~HelperPage() override;

    void reload();
    void set_hidden(bool hidden);
    void set_fps(int64_t fps);
    void poke(int64_t type);
    void input(const std::vector<std::string_view>& words);
    // The process id of the page's renderer, 0 while it has none.
    int64_t renderer() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    // A grab as soon as the drawing rate allows one; `grab` itself takes it at once.
    void grab_soon();
    void grab();
    // The view's inner widget watched for its paints, once it exists (the engine makes a new
    // one when the page moves to another renderer).
    void watch_painter();
    void report_cursor();
    // The cursor looked at, at the drawing rate, for a while after input: the time the engine
    // takes to set it.
    void watch_cursor();
    void loading_changed(const class QWebEngineLoadingInfo& info);
    // Blank pictures, and the failure reported.
    void load_failed(const std::string& text, int code);
    QQuickWidget* inner() const;

    uint64_t number_;
    PageOptions options_;
    LocalPages* local_pages_;
    uint8_t* block_;
    size_t block_size_;
    int wake_;
    QWebEngineView* view_ = nullptr;
    ReportingPage* page_ = nullptr;
    QTimer grab_timer_;  // single shot: the next grab, held back to the drawing rate
    std::chrono::microseconds interval_{33333};
    // When the last grab was due and when the coming one is: the rate counts from the times
    // grabs were due, so that the timer's lateness doesn't stretch every interval.
    std::chrono::steady_clock::time_point last_due_{};
    std::chrono::steady_clock::time_point next_due_{};
    Rect painted_;  // the area the engine painted since the last grab
    QTimer cursor_timer_;
    std::chrono::steady_clock::time_point cursor_until_{};
    QTimer gc_timer_;
    bool hidden_ = false;
    bool load_failed_ = false;
    bool local_ = false;  // served by the local files' server
    bool blank_ = false;
    bool repaint_all_ = true;
    std::vector<uint8_t> last_;  // the last published picture
    Rect pending_[2];
    std::string cursor_ = "arrow";
    QPointer<QObject> painter_watched_;  // not a QQuickWidget pointer: it may be going
};

}  // namespace tandra::web_helper
