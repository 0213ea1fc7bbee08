#include "helper_page.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QChildEvent>
#include <QPaintEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "command_link.h"
#include "input_events.h"
#include "local_pages.h"
#include "web/page_addresses/page_addresses.h"

namespace tandra::web_helper {
namespace {

constexpr size_t header_size = 128;

void put_u32(uint8_t* block, size_t at, uint32_t value) { std::memcpy(block + at, &value, 4); }
void put_i32(uint8_t* block, size_t at, int32_t value) { std::memcpy(block + at, &value, 4); }
uint32_t get_u32(const uint8_t* block, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, block + at, 4);
    return value;
}

// `r` within a picture of width x height.
Rect clipped(Rect r, int width, int height) {
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, width);
    const int bottom = std::min(r.y + r.height, height);
    if (r.empty() || right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

Rect united(Rect a, Rect b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

std::string cursor_name(Qt::CursorShape shape) {
    switch (shape) {
        case Qt::CrossCursor: return "cross";
        case Qt::PointingHandCursor: return "hand";
        case Qt::IBeamCursor: return "text";
        case Qt::WaitCursor: return "wait";
        case Qt::WhatsThisCursor: return "help";
        case Qt::SizeHorCursor:
        case Qt::SplitHCursor: return "ew-resize";
        case Qt::SizeVerCursor:
        case Qt::SplitVCursor: return "ns-resize";
        case Qt::SizeBDiagCursor: return "nesw-resize";
        case Qt::SizeFDiagCursor: return "nwse-resize";
        case Qt::SizeAllCursor: return "move";
        case Qt::BusyCursor: return "progress";
        case Qt::ForbiddenCursor: return "not-allowed";
        case Qt::BlankCursor: return "none";
        case Qt::OpenHandCursor: return "grab";
        case Qt::ClosedHandCursor: return "grabbing";
        default: return "arrow";
    }
}

// The termination status as the link numbers it: 0 ended abnormally, 1 killed, 2 crashed.
int renderer_status(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
        case QWebEnginePage::KilledTerminationStatus: return 1;
        case QWebEnginePage::CrashedTerminationStatus: return 2;
        default: return 0;
    }
}

// Chromium's name of a network error, for an error text that doesn't carry it.
std::string error_name(int code) {
    switch (code) {
        case -6: return "FILE_NOT_FOUND";
        case -7: return "TIMED_OUT";
        case -10: return "ACCESS_DENIED";
        case -20: return "BLOCKED_BY_CLIENT";
        case -21: return "NETWORK_CHANGED";
        case -100: return "CONNECTION_CLOSED";
        case -101: return "CONNECTION_RESET";
        case -102: return "CONNECTION_REFUSED";
        case -103: return "CONNECTION_ABORTED";
        case -104: return "CONNECTION_FAILED";
        case -105: return "NAME_NOT_RESOLVED";
        case -106: return "INTERNET_DISCONNECTED";
        case -109: return "ADDRESS_UNREACHABLE";
        case -118: return "CONNECTION_TIMED_OUT";
        case -137: return "NAME_RESOLUTION_FAILED";
        case -320: return "INVALID_RESPONSE";
        case -324: return "EMPTY_RESPONSE";
        default: return {};
    }
}

// The first cursor other than the arrow that an item of the tree asks for.
Qt::CursorShape item_cursor(const QQuickItem* item) {
    if (item == nullptr) {
        return Qt::ArrowCursor;
    }
    if (item->cursor().shape() != Qt::ArrowCursor) {
        return item->cursor().shape();
    }
    for (const QQuickItem* child : item->childItems()) {
        const Qt::CursorShape shape = item_cursor(child);
        if (shape != Qt::ArrowCursor) {
            return shape;
        }
    }
    return Qt::ArrowCursor;
}

}  // namespace

ReportingPage::ReportingPage(QWebEngineProfile* profile, uint64_t number, QObject* parent)
    : QWebEnginePage(profile, parent), number_(number) {}

void ReportingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                             const QString& message, int line,
                                             const QString& source) {
    const std::string text = message.toStdString();
    constexpr std::string_view codecs = "tandra:codecs-needed ";
    if (text.starts_with(codecs)) {
        if (qgetenv("TANDRA_WEB_OPEN_CODECS") == "1") {
            write_page_event(number_, "{\"codecs_needed\":" + web::json_string(text.substr(codecs.size())) + "}");
            return;
        }
    }
    if (level == InfoMessageLevel) {
        return;
    }
    write_page_event(number_, "{\"console\":" + web::json_string(text) +
                                  ",\"source\":" + web::json_string(source.toStdString()) +
                                  ",\"line\":" + std::to_string(line) + "}");
}

bool ReportingPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    // Files are reached only through the page's own folder.
    return url.scheme() != QLatin1String("file");
}

HelperPage::HelperPage(uint64_t number, PageOptions options, QWebEngineProfile* profile,
                       LocalPages* local_pages, uint8_t* block, size_t block_size, int wake)
    : number_(number), options_(std::move(options)), local_pages_(local_pages), block_(block),
      block_size_(block_size), wake_(wake) {
    std::memcpy(block_, "KWEB", 4);
    put_u32(block_, 4, 2);
    put_u32(block_, 8, static_cast<uint32_t>(options_.width));
    put_u32(block_, 12, static_cast<uint32_t>(options_.height));

    page_ = new ReportingPage(profile, number_, this);
    page_->setBackgroundColor(Qt::transparent);
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    if (!options_.css.empty()) {
        QWebEngineScript style;
        style.setName(QStringLiteral("tandra-style"));
        style.setSourceCode(QString::fromStdString(web::style_injection_script(options_.css)));
        style.setInjectionPoint(QWebEngineScript::DocumentReady);
        style.setWorldId(QWebEngineScript::ApplicationWorld);
        style.setRunsOnSubFrames(false);
        page_->scripts().insert(style);
    }
    connect(page_, &QWebEnginePage::loadingChanged, this, &HelperPage::loading_changed);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                write_page_event(number_, "{\"renderer_gone\":" + std::to_string(renderer_status(status)) + "}");
            });
    connect(page_, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                const bool media = feature == QWebEnginePage::MediaAudioCapture ||
                                   feature == QWebEnginePage::MediaVideoCapture ||
                                   feature == QWebEnginePage::MediaAudioVideoCapture;
                const bool granted = media && options_.allow_media;
                page_->setFeaturePermission(origin, feature,
                                            granted ? QWebEnginePage::PermissionGrantedByUser
                                                    : QWebEnginePage::PermissionDeniedByUser);
                if (media && !granted) {
                    write_page_event(number_, "{\"media_asked\":" + web::json_string(origin.toString().toStdString()) + "}");
                }
            });

    view_ = new QWebEngineView();
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->installEventFilter(this);
    view_->setPage(page_);
    view_->resize(options_.width, options_.height);
    view_->show();

    grab_timer_.setSingleShot(true);
    grab_timer_.setTimerType(Qt::PreciseTimer);
    connect(&grab_timer_, &QTimer::timeout, this, [this] {
        grab();
        last_due_ = next_due_;
    });
    set_fps(options_.fps);
    cursor_timer_.setTimerType(Qt::CoarseTimer);
    connect(&cursor_timer_, &QTimer::timeout, this, [this] {
        report_cursor();
        if (std::chrono::steady_clock::now() >= cursor_until_) {
            cursor_timer_.stop();
        }
    });
    watch_painter();
    // Every page's garbage is collected now and then, however little its own script does.
    static const int64_t gc_seconds = gc_period_seconds(
        qEnvironmentVariableIsSet("TANDRA_WEB_GC_SECONDS")
            ? std::optional<std::string>(qgetenv("TANDRA_WEB_GC_SECONDS").toStdString())
            : std::nullopt);
    if (gc_seconds > 0) {
        gc_timer_.setInterval(std::chrono::seconds(std::min<int64_t>(gc_seconds, 24 * 3600)));
        connect(&gc_timer_, &QTimer::timeout, this, [this] {
            const QString call = QStringLiteral("typeof %1 === 'function' && %1()").arg(QLatin1String(gc_function));
            page_->runJavaScript(call, QWebEngineScript::ApplicationWorld);
        });
        gc_timer_.start();
    }
    load();
}

HelperPage::~HelperPage() {
    // What the page says while it goes (an ended load, its renderer) is no longer this page's.
    disconnect(page_, nullptr, this, nullptr);
    view_->removeEventFilter(this);
    if (painter_watched_ != nullptr) {
        painter_watched_->removeEventFilter(this);
    }
    grab_timer_.stop();
    cursor_timer_.stop();
    gc_timer_.stop();
    local_pages_->forget_page(number_);
    delete view_;  // before its page
    view_ = nullptr;
    delete page_;
    page_ = nullptr;
    ::munmap(block_, block_size_);
    ::close(wake_);
}

int64_t HelperPage::renderer() const {
    return page_->renderProcessPid();
}

QQuickWidget* HelperPage::inner() const {
    return qobject_cast<QQuickWidget*>(view_->focusProxy());
}

void HelperPage::watch_painter() {
    QQuickWidget* widget = inner();
    if (widget == painter_watched_) {
        return;
    }
    if (painter_watched_ != nullptr) {
        painter_watched_->removeEventFilter(this);
    }
    painter_watched_ = widget;
    if (widget != nullptr) {
        widget->installEventFilter(this);
        repaint_all_ = true;
        grab_soon();
    }
}

bool HelperPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        // The engine's widget is made a child of the view and then its focus proxy.
        if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildAdded ||
            event->type() == QEvent::ChildRemoved || event->type() == QEvent::LayoutRequest) {
            QTimer::singleShot(0, this, &HelperPage::watch_painter);
        }
    } else if (watched == painter_watched_ && event->type() == QEvent::Paint) {
        // A paint of the engine's widget: a new picture of the page in the area it painted.
        const QRect area = static_cast<QPaintEvent*>(event)->rect();
        painted_ = united(painted_, Rect{area.x(), area.y(), area.width(), area.height()});
        grab_soon();
    }
    return QObject::eventFilter(watched, event);
}

void HelperPage::grab_soon() {
    if (hidden_ || grab_timer_.isActive()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    next_due_ = std::max(now, last_due_ + interval_);
    grab_timer_.start(std::chrono::ceil<std::chrono::milliseconds>(next_due_ - now));
}

void HelperPage::watch_cursor() {
    // The engine sets the cursor on its item with no event to say so, once its renderer has
    // seen the input; a few seconds cover a slow renderer.
    cursor_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    if (!cursor_timer_.isActive()) {
        cursor_timer_.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(interval_),
                                     std::chrono::milliseconds(16)));
    }
}

void HelperPage::load() {
    QUrl url(QString::fromStdString(options_.url));
    if (options_.url.starts_with("file://")) {
        // A file page is served from its own folder; a file address naming no folder stays a
        // file address, which nothing serves.
        if (const auto mapped = local_pages_->map_page(number_, options_.url)) {
            url = *mapped;
            local_ = true;
        }
    }
    page_->setUrl(url);
}

void HelperPage::reload() {
    load_failed_ = false;
    load();
}

void HelperPage::set_hidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    if (hidden) {
        view_->hide();
        page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    } else {
        page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        view_->show();
        repaint_all_ = true;
        grab_soon();
    }
}

void HelperPage::set_fps(int64_t fps) {
    if (fps <= 0) {
        return;
    }
    fps = std::min<int64_t>(fps, 60);
    options_.fps = static_cast<int>(fps);
    interval_ = std::chrono::microseconds(1'000'000 / fps);
}

void HelperPage::poke(int64_t type) {
    if (!hidden_) {
        if (type == 3) {
            set_hidden(true);
            QTimer::singleShot(50, this, [this] {
                if (hidden_) {
                    set_hidden(false);
                }
            });
        } else {
            repaint_all_ = true;
            grab_soon();
        }
    }
    write_page_event(number_, "{\"poked\":" + std::to_string(type) + "}");
}

void HelperPage::input(const std::vector<std::string_view>& words) {
    deliver_input(inner(), words);
    watch_cursor();
}

void HelperPage::report_cursor() {
    const QQuickWidget* widget = inner();
    if (widget == nullptr) {
        return;
    }
    // The engine sets the cursor on the item it draws the page in, inside the widget's scene.
    Qt::CursorShape shape = widget->cursor().shape();
    if (shape == Qt::ArrowCursor && widget->quickWindow() != nullptr) {
        shape = item_cursor(widget->quickWindow()->contentItem());
    }
    const std::string name = cursor_name(shape);
    if (name != cursor_) {
        cursor_ = name;
        write_page_event(number_, "{\"cursor\":\"" + name + "\"}");
    }
}

void HelperPage::grab() {
    if (hidden_) {
        return;
    }
    report_cursor();
    QQuickWidget* widget = inner();
    if (widget == nullptr) {
        return;
    }
    last_due_ = std::chrono::steady_clock::now();
    const int width = options_.width;
    const int height = options_.height;
    const size_t stride = static_cast<size_t>(width) * 4;
    const bool whole = repaint_all_ || last_.size() != stride * static_cast<size_t>(height);
    if (last_.size() != stride * static_cast<size_t>(height)) {
        last_.assign(stride * static_cast<size_t>(height), 0);
    }
    // Only what the engine painted can have changed; the whole page when it is to be sent anew.
    Rect area = whole ? Rect{0, 0, width, height} : clipped(painted_, width, height);
    painted_ = {};
    if (area.empty()) {
        return;
    }
    // The area's pixels now, in the engine's picture or blank.
    QImage grabbed;
    std::vector<uint8_t> blank_pixels;
    const uint8_t* now = nullptr;
    size_t now_stride = 0;
    if (blank_) {
        now_stride = static_cast<size_t>(area.width) * 4;
        blank_pixels.assign(now_stride * static_cast<size_t>(area.height), 0);
        now = blank_pixels.data();
    } else {
        grabbed = widget->grabFramebuffer().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (grabbed.isNull()) {
            grabbed = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            grabbed.fill(Qt::transparent);
        } else if (grabbed.width() != width || grabbed.height() != height) {
            grabbed = grabbed.copy(0, 0, width, height);  // what lies past its edge is transparent
        }
        now_stride = static_cast<size_t>(grabbed.bytesPerLine());
        now = grabbed.constScanLine(area.y) + static_cast<size_t>(area.x) * 4;
    }
    uint8_t* last_area = last_.data() + static_cast<size_t>(area.y) * stride +
                         static_cast<size_t>(area.x) * 4;
    Rect changed = whole ? Rect{0, 0, area.width, area.height}
                         : changed_rect(last_area, stride, now, now_stride, area.width, area.height);
    if (changed.empty()) {
        return;
    }
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
        std::memcpy(last_area + y * stride + static_cast<size_t>(changed.x) * 4,
                    now + y * now_stride + static_cast<size_t>(changed.x) * 4,
                    static_cast<size_t>(changed.width) * 4);
    }
    changed.x += area.x;
    changed.y += area.y;
    repaint_all_ = false;
    pending_[0] = united(pending_[0], changed);
    pending_[1] = united(pending_[1], changed);
    const uint32_t newest = get_u32(block_, 24) & 1;
    const uint32_t target = 1 - newest;
    uint8_t* picture = block_ + header_size + static_cast<size_t>(target) * stride * height;
    const Rect copy = pending_[target];
    for (int y = copy.y; y < copy.y + copy.height; ++y) {
        std::memcpy(picture + y * stride + static_cast<size_t>(copy.x) * 4,
                    last_.data() + y * stride + static_cast<size_t>(copy.x) * 4,
                    static_cast<size_t>(copy.width) * 4);
    }
    pending_[target] = {};
    const bool covers = changed.x == 0 && changed.y == 0 && changed.width == width &&
                        changed.height == height;
    put_i32(block_, 32, covers ? 0 : changed.x);
    put_i32(block_, 36, covers ? 0 : changed.y);
    put_i32(block_, 40, covers ? 0 : changed.width);
    put_i32(block_, 44, covers ? 0 : changed.height);
    put_u32(block_, 28, 1);
    put_u32(block_, 24, target);
    __atomic_fetch_add(reinterpret_cast<uint64_t*>(block_ + 16), 1, __ATOMIC_RELEASE);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woke = ::write(wake_, &one, sizeof(one));
}

void HelperPage::loading_changed(const QWebEngineLoadingInfo& info) {
    if (info.isErrorPage()) {
        return;
    }
    const bool http_status = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    // The local files' server answers a file it doesn't serve with 404: for the page's own
    // file that is a file not found, told as the engine tells it of a missing file.
    if (local_ && http_status && info.errorCode() == 404) {
        load_failed("net::ERR_FILE_NOT_FOUND", -6);
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
        (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && http_status)) {
        const int status = http_status ? info.errorCode() : 200;
        if (status >= 400) {
            load_failed_ = true;
            blank_ = true;
            repaint_all_ = true;
            grab();
        } else if (!load_failed_) {
            blank_ = false;
            repaint_all_ = true;
            grab_soon();
        }
        write_page_event(number_, "{\"loaded\":" + std::to_string(status) + "}");
        return;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
        return;
    }
    const int code = info.errorCode();
    if (code == -3) {
        return;  // an aborted load is no failure
    }
    std::string text = info.errorString().toStdString();
    if (text.find("ERR_") == std::string::npos) {
        const std::string name = error_name(code);
        if (!name.empty()) {
            text = text.empty() ? "net::ERR_" + name : text + " (net::ERR_" + name + ")";
        }
    }
    load_failed(text, code);
}

void HelperPage::load_failed(const std::string& text, int code) {
    load_failed_ = true;
    blank_ = true;
    repaint_all_ = true;
    grab();
    write_page_event(number_, "{\"load_error\":" + web::json_string(text) +
                                  ",\"code\":" + std::to_string(code) + ",\"url\":" +
                                  web::json_string(options_.url) + "}");
}

}  // namespace tandra::web_helper
