// tandra-web-helper: draws the studio's browser sources. Pool mode (--pool): pages opened, driven
// and closed by the command lines on standard input; their pictures go into each page's picture
// memory and their events, one JSON object a line, to standard output. Without --pool, one page
// described by the helper's own arguments, its handles the first line of standard input.

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QNetworkCookie>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "command_link.h"
#include "helper_page.h"
#include "local_pages.h"
#include "web/page_addresses/page_addresses.h"

namespace tandra::web_helper {
namespace {

// A profile and the count of pages using it; one per store folder, one for the private pages.
// The renderers of its closed pages are kept: the engine lets go of a closed page only when
// its renderer has ended, and a profile deleted before that leaves the engine holding a page
// of a context that no longer exists.
struct SharedProfile {
    QWebEngineProfile* profile = nullptr;
    int pages = 0;
    std::vector<int64_t> renderers;
    std::chrono::steady_clock::time_point given_up{};  // while retiring: when to stop waiting
};

// Whether the process `pid` has ended (gone, or a zombie its parent hasn't reaped yet).
bool process_ended(int64_t pid) {
    if (pid <= 0) {
        return true;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name_end = line.rfind(')');
    return name_end == std::string::npos || line.size() < name_end + 3 || line[name_end + 2] == 'Z';
}

struct LineHandles;

class Pool {
  public:
    Pool() {
        retire_timer_.setInterval(10);
        QObject::connect(&retire_timer_, &QTimer::timeout, &retire_timer_, [this] { release_retired(); });
    }
    ~Pool() { close_everything(); }

    void run_line(const CommandLine& line);
    void quit();
    // Maps the page's picture memory and opens the page; false (the descriptors left to the
    // caller) when the memory can't be mapped, `map_error` then saying why.
    bool start_page(uint64_t number, PageOptions options, const LineHandles& handles,
                    const std::vector<int>& descriptors);
    int map_error() const { return map_error_; }
    HelperPage* page(uint64_t number) const {
        const auto found = pages_.find(number);
        return found == pages_.end() ? nullptr : found->second.get();
    }

  private:
    void open(const CommandLine& line, const OpenLine& open);
    QWebEngineProfile* take_profile(const PageOptions& options);
    void let_profile_go(const std::string& key, int64_t renderer);
    void retire(std::map<std::string, SharedProfile>::iterator found);
    void release_retired();
    void close_page(uint64_t number);
    void close_everything();
    void forget_logins(uint64_t number);

    LocalPages local_pages_;
    FileRequestBlock file_block_;
    std::map<uint64_t, std::unique_ptr<HelperPage>> pages_;
    std::map<uint64_t, std::string> page_profile_;  // page -> profile key
    std::map<std::string, SharedProfile> profiles_;
    // Profiles whose pages have all closed, deleted once the engine has let go of those pages.
    std::map<std::string, SharedProfile> retiring_;
    QTimer retire_timer_;
    uint64_t forgets_ = 0;
    bool quitting_ = false;
    int map_error_ = 0;
};

std::string profile_key(const PageOptions& options) {
    return options.keeps_nothing || options.store.empty() ? std::string() : options.store;
}

QWebEngineProfile* Pool::take_profile(const PageOptions& options) {
    const std::string key = profile_key(options);
    if (!profiles_.contains(key)) {
        // The private pages' profile still retiring serves their next page.
        if (const auto retired = retiring_.find(key); retired != retiring_.end()) {
            profiles_[key] = std::move(retired->second);
            retiring_.erase(retired);
        }
    }
    SharedProfile& shared = profiles_[key];
    if (shared.profile == nullptr) {
        if (key.empty()) {
            shared.profile = new QWebEngineProfile();  // keeps nothing on disk
            // What the engine still writes for it goes into the studio's cache folder for this
            // helper, which the studio removes after it.
            if (const QString cache = qEnvironmentVariable("TANDRA_WEB_CACHE"); !cache.isEmpty()) {
                shared.profile->setPersistentStoragePath(cache);
            }
        } else {
            QDir().mkpath(QString::fromStdString(key));
            shared.profile = new QWebEngineProfile(QStringLiteral("tandra"));
            shared.profile->setPersistentStoragePath(QString::fromStdString(key));
            shared.profile->setCachePath(QString::fromStdString(key + "/cache"));
            shared.profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        }
        shared.profile->setUrlRequestInterceptor(&file_block_);
        shared.profile->setSpellCheckEnabled(false);
    }
    ++shared.pages;
    return shared.profile;
}

void Pool::let_profile_go(const std::string& key, int64_t renderer) {
    const auto found = profiles_.find(key);
    if (found == profiles_.end()) {
        return;
    }
    found->second.renderers.push_back(renderer);
    // A store folder's profile stays until the helper quits: a page opened on the folder later
    // shares it, and two profiles never have one folder open at once (the one going still
    // writing what its pages kept while the new one reads). The private pages' goes with them.
    if (--found->second.pages > 0 || (!key.empty() && !quitting_)) {
        return;
    }
    retire(found);
}

void Pool::retire(std::map<std::string, SharedProfile>::iterator found) {
    // A renderer that doesn't end in this long is stuck; the profile goes anyway.
    found->second.given_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    retiring_[found->first] = std::move(found->second);
    profiles_.erase(found);
    // Not before the loop has run: the engine finishes with a closed page in tasks of its own.
    if (!retire_timer_.isActive()) {
        retire_timer_.start();
    }
}

// Deletes the retiring profiles whose pages' renderers have ended (their cookies go to their
// folders as they are deleted); the last one ends a quit.
void Pool::release_retired() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = retiring_.begin(); it != retiring_.end();) {
        const std::vector<int64_t>& renderers = it->second.renderers;
        if (now < it->second.given_up && !std::all_of(renderers.begin(), renderers.end(), process_ended)) {
            ++it;
            continue;
        }
        delete it->second.profile;
        it = retiring_.erase(it);
    }
    if (retiring_.empty()) {
        retire_timer_.stop();
        if (quitting_) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }
}

void Pool::close_page(uint64_t number) {
    const auto found = pages_.find(number);
    if (found == pages_.end()) {
        return;
    }
    const int64_t renderer = found->second->renderer();
    pages_.erase(found);
    const auto key = page_profile_.find(number);
    if (key != page_profile_.end()) {
        const std::string name = key->second;
        page_profile_.erase(key);
        let_profile_go(name, renderer);
    }
}

// At the helper's end, after the loop: pages, then every profile at once.
void Pool::close_everything() {
    retire_timer_.stop();
    pages_.clear();
    page_profile_.clear();
    for (auto* held : {&profiles_, &retiring_}) {
        for (auto& [key, shared] : *held) {
            delete shared.profile;
        }
        held->clear();
    }
}

// Closes every page; the loop ends once their profiles have gone.
void Pool::quit() {
    if (quitting_) {
        return;
    }
    quitting_ = true;
    while (!pages_.empty()) {
        close_page(pages_.begin()->first);
    }
    while (!profiles_.empty()) {
        retire(profiles_.begin());
    }
    if (retiring_.empty()) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

void refuse(uint64_t number, std::string_view text, const std::vector<int>& descriptors) {
    for (const int fd : descriptors) {
        ::close(fd);
    }
    write_page_event(number, "{\"open_failed\":" + web::json_string(text) + "}");
}

// One switch of a page, as the open line's switches and single-page mode's own arguments give
// them. A value given but empty keeps the default; sizes past any page's read as too large.
void read_page_switch(PageOptions& options, std::string_view item) {
    const auto value = [&](std::string_view name) -> std::optional<std::string> {
        if (!item.starts_with(name) || item.size() == name.size()) {
            return std::nullopt;
        }
        return std::string(item.substr(name.size()));
    };
    const auto size = [](const std::string& v) {
        return static_cast<int>(std::clamp<int64_t>(decimal(v), -1, 8193));
    };
    if (auto v = value("--url=")) options.url = *v;
    else if (auto v = value("--width=")) options.width = size(*v);
    else if (auto v = value("--height=")) options.height = size(*v);
    else if (auto v = value("--fps=")) options.fps = static_cast<int>(std::clamp<int64_t>(decimal(*v), 0, 1000));
    else if (auto v = value("--css-b64=")) options.css = web::base64_decode(*v).value_or("");
    else if (auto v = value("--store=")) options.store = *v;
    else if (item == "--allow-media") options.allow_media = true;
    else if (item == "--allow-local-apps") options.allow_local_apps = true;
    else if (item == "--private") options.keeps_nothing = true;
    else if (item == "--capture-audio") options.capture_audio = true;
}

bool page_size_fits(const PageOptions& options) {
    return options.width >= 1 && options.width <= 8192 && options.height >= 1 &&
           options.height <= 8192;
}

// The descriptors an open or handle line's items name, by their place among the line's; -1
// where none is named (or the place is past them).
struct LineHandles {
    int shm = -1;
    int wake = -1;
    int textures = -1;  // how many "tex=" names, -1 without any
};

LineHandles line_handles(const CommandLine& line, const HandleItems& items) {
    const auto descriptor = [&](int64_t at) {
        return at >= 0 && static_cast<uint64_t>(at) < line.descriptors.size()
                   ? line.descriptors[static_cast<size_t>(at)]
                   : -1;
    };
    return {descriptor(items.shm), descriptor(items.wake), items.textures};
}

void close_all(const std::vector<int>& descriptors) {
    for (const int fd : descriptors) {
        ::close(fd);
    }
}

void Pool::open(const CommandLine& line, const OpenLine& open) {
    if (quitting_ || open.page < 0) {
        close_all(line.descriptors);
        return;
    }
    const auto number = static_cast<uint64_t>(open.page);
    if (pages_.contains(number)) {
        refuse(number, "a page with that number is open", line.descriptors);
        return;
    }
    const std::optional<HandleItems> items = read_handle_items(open.handles);
    const LineHandles handles = items ? line_handles(line, *items) : LineHandles{};
    if (handles.shm < 0 || handles.wake < 0) {
        refuse(number, "no handles", line.descriptors);
        return;
    }
    const std::string args(open.switches);
    PageOptions options;
    const std::string switches = web::base64_decode(args).value_or(std::string());
    size_t at = 0;
    while (at < switches.size()) {
        const size_t end = std::min(switches.find('\n', at), switches.size());
        read_page_switch(options, std::string_view(switches).substr(at, end - at));
        at = end + 1;
    }
    if (options.url.empty() || !page_size_fits(options)) {
        refuse(number, "need a page and a size up to 8192x8192", line.descriptors);
        return;
    }
    if (!start_page(number, std::move(options), handles, line.descriptors)) {
        refuse(number, "couldn't map the page's picture memory", line.descriptors);
    }
}

bool Pool::start_page(uint64_t number, PageOptions options, const LineHandles& handles,
                      const std::vector<int>& descriptors) {
    options.fps = std::clamp(options.fps, 1, 60);
    // Two pictures and the header, counted in 64 bits, against what the block really holds.
    const uint64_t needed = uint64_t(options.width) * uint64_t(options.height) * 8 + 128;
    struct stat facts{};
    void* block = MAP_FAILED;
    map_error_ = 0;
    if (::fstat(handles.shm, &facts) != 0) {
        map_error_ = errno;
    } else if (facts.st_size < 0 || uint64_t(facts.st_size) < needed) {
        map_error_ = EINVAL;
    } else {
        block = ::mmap(nullptr, needed, PROT_READ | PROT_WRITE, MAP_SHARED, handles.shm, 0);
        map_error_ = block == MAP_FAILED ? errno : 0;
    }
    if (block == MAP_FAILED) {
        return false;
    }
    for (const int fd : descriptors) {
        if (fd != handles.wake) {
            ::close(fd);
        }
    }
    const std::string why = handles.textures < 0    ? "Studio's renderer didn't share textures with it"
                            : handles.textures != 3 ? "Studio gave no textures"
                                                    : "Chromium isn't drawing this page on the graphics card";
    QWebEngineProfile* profile = take_profile(options);
    page_profile_[number] = profile_key(options);
    pages_[number] = std::make_unique<HelperPage>(number, std::move(options), profile, &local_pages_,
                                                  static_cast<uint8_t*>(block), needed, handles.wake);
    write_page_event(number, "{\"paint\":\"cpu\",\"why\":" + web::json_string(why) + "}");
    return true;
}

void Pool::run_line(const CommandLine& line) {
    const PoolLine form = read_pool_line(line.text);
    if (std::holds_alternative<QuitLine>(form)) {
        close_all(line.descriptors);
        quit();
        return;
    }
    if (const auto* open_line = std::get_if<OpenLine>(&form)) {
        open(line, *open_line);
        return;
    }
    // Only an open line keeps descriptors.
    close_all(line.descriptors);
    const auto* command_line = std::get_if<PageLine>(&form);
    if (command_line == nullptr) {
        return;
    }
    const auto number = static_cast<uint64_t>(command_line->page);
    const auto found = pages_.find(number);
    if (found == pages_.end()) {
        return;
    }
    HelperPage& page = *found->second;
    const std::string_view command = command_line->command;
    if (command == "reload") {
        page.reload();
    } else if (command == "hide") {
        page.set_hidden(true);
    } else if (command == "show") {
        page.set_hidden(false);
    } else if (command == "close") {
        close_page(number);
    } else if (command == "forget-logins") {
        forget_logins(number);
    } else if (command.starts_with("input ")) {
        page.input(split_words(command.substr(6)));
    } else if (command.starts_with("poke ")) {
        page.poke(decimal(command.substr(5)));
    } else if (command.starts_with("fps ")) {
        page.set_fps(decimal(command.substr(4)));
    }
}

// The page's store was cleared while the engine runs on it: the engine forgets its cookies and
// visited links, and the page loads again once the cookies have gone. The cookie store
// says nothing when a deletion is done, so a cookie of our own is set after it on the same road;
// when that one is reported, the deletion before it has been done.
void Pool::forget_logins(uint64_t number) {
    const auto key = page_profile_.find(number);
    if (key == page_profile_.end() || key->second.empty()) {
        return;  // a private page keeps nothing
    }
    const auto shared = profiles_.find(key->second);
    if (shared == profiles_.end() || shared->second.profile == nullptr) {
        return;
    }
    QWebEngineProfile* profile = shared->second.profile;
    QWebEngineCookieStore* cookies = profile->cookieStore();
    profile->clearAllVisitedLinks();
    cookies->deleteAllCookies();
    const QUrl origin(QStringLiteral("http://forgotten.invalid/"));
    QNetworkCookie marker(QByteArrayLiteral("tandra-forgotten"), QByteArray::number(++forgets_));
    marker.setDomain(QStringLiteral("forgotten.invalid"));
    marker.setPath(QStringLiteral("/"));
    auto* watch = new QObject(cookies);
    QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, watch,
                     [this, number, cookies, watch, marker, origin](const QNetworkCookie& added) {
                         if (added.name() != marker.name() || added.value() != marker.value()) {
                             return;
                         }
                         cookies->deleteCookie(added, origin);
                         watch->deleteLater();
                         diagnostic("page " + std::to_string(number) + ": its saved logins were cleared");
                         if (HelperPage* cleared = page(number)) {
                             cleared->reload();
                         }
                     });
    cookies->setCookie(marker, origin);
}


// Single-page mode: one page, described by the helper's own arguments; its handles come as the
// first line of standard input ("handles shm=0 wake=1"), then a reduced command set.
class SinglePage {
  public:
    SinglePage(Pool* pool, PageOptions options) : pool_(pool), options_(std::move(options)) {}

    void run_line(const CommandLine& line) {
        if (!started_) {
            started_ = true;
            start(line);
            return;
        }
        close_all(line.descriptors);  // only the handle line keeps descriptors
        HelperPage* page = pool_->page(0);
        const std::string_view text = line.text;
        if (text == "quit") {
            pool_->quit();
        } else if (page == nullptr) {
            return;
        } else if (text.size() > 6 && text.starts_with("input ")) {
            const std::vector<std::string_view> words = split_words(text);
            page->input(std::vector<std::string_view>(words.begin() + 1, words.end()));
        } else if (text == "reload") {
            page->reload();
        } else if (text == "hide") {
            page->set_hidden(true);
        } else if (text == "show") {
            page->set_hidden(false);
        } else if (text.size() > 4 && text.starts_with("fps ")) {
            if (const int64_t fps = decimal(text.substr(4)); fps > 0) {
                page->set_fps(fps);
            }
        }
    }

    // The end of the input closes the page; before any handle line it is a failed start.
    void ended() {
        if (!started_) {
            started_ = true;
            fail("no handles from Studio on stdin");
            return;
        }
        pool_->quit();
    }

  private:
    void start(const CommandLine& line) {
        const std::optional<HandleItems> items = read_handle_items(line.text);
        const LineHandles handles = items ? line_handles(line, *items) : LineHandles{};
        if (handles.shm < 0) {
            close_all(line.descriptors);
            fail("no handles from Studio on stdin");
            return;
        }
        if (!pool_->start_page(0, options_, handles, line.descriptors)) {
            close_all(line.descriptors);
            fail("mapping the picture memory (error " + std::to_string(pool_->map_error()) + ")");
            return;
        }
        // The page's sound is taken by the sink Studio named in the environment, which it
        // captures; without one the sound isn't taken and the page plays to the system's output.
        if (options_.capture_audio && qEnvironmentVariableIsEmpty("PULSE_SINK")) {
            diagnostic("couldn't map the sound memory");
        }
    }

    static void fail(const std::string& why) {
        diagnostic(why);
        QCoreApplication::exit(3);
    }

    Pool* pool_;
    PageOptions options_;
    bool started_ = false;
};

}  // namespace
}  // namespace tandra::web_helper

#if defined(__SANITIZE_ADDRESS__)
// Qt WebEngine frees some of Chromium's objects through a base of another size, and leaves some
// of its threads' allocations behind at exit; both are the library's own way, not this
// program's faults, and would turn every clean end into a failed one.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "new_delete_type_mismatch=0:detect_leaks=0"; }
// An environment that turns the leak check back on still passes over what the engine and the
// device and font libraries it loads keep at exit; a leak of this program's own is still reported.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libudev\nleak:libfontconfig\n";
}
#endif

int main(int argc, char** argv) {
    using namespace tandra::web_helper;
    // The studio's end is the helper's, however the studio ends: the kernel ends the helper when
    // the studio's thread that started it ends. A studio gone before this line is seen by the
    // helper having another parent already while the studio's process has ended (another
    // parent alone may be a program the studio runs the helper through).
    if (const char* parent = std::getenv("TANDRA_WEB_PARENT"); parent != nullptr && *parent != '\0') {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const auto studio = static_cast<pid_t>(std::atoll(parent));
        if (::getppid() != studio && process_ended(studio)) {
            return 1;
        }
        ::unsetenv("TANDRA_WEB_PARENT");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Chromium's sandbox can't run as root; everyone else keeps it.
    if (::geteuid() == 0) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    // The engine's switches from the helper's own; switches given to Qt's engine in the
    // environment come after them. Its debugging port is only the one TANDRA_WEB_DEBUG_PORT
    // asks for, which the engine binds on 127.0.0.1.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const auto environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    };
    std::string flags;
    for (const std::string& item : engine_switches(read_gpu_mode(arguments), environment)) {
        flags += (flags.empty() ? "" : " ") + item;
    }
    if (const QByteArray given = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"); !given.isEmpty()) {
        flags += " " + given.toStdString();
    }
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
    ::unsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    // Without --pool: one page from these arguments, checked before anything is read.
    bool pool_mode = false;
    PageOptions single_options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view item = argv[i];
        pool_mode = pool_mode || item == "--pool";
        read_page_switch(single_options, item);
    }
    if (!pool_mode && (single_options.url.empty() || !page_size_fits(single_options))) {
        diagnostic("need --url and a size up to 8192x8192");
        return 2;
    }
    const bool open_codecs = qgetenv("TANDRA_WEB_OPEN_CODECS") == "1";
    write_line(open_codecs
                   ? R"({"media_codecs":{"mp4":false,"h264":false,"aac":false,"lib":"open codecs only"}})"
                   : R"j({"media_codecs":{"mp4":true,"h264":true,"aac":true,"lib":"FFmpeg (Qt WebEngine)"}})j");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    write_line(R"({"audio_output":"system","audio_service":"separate"})");

    // The reader thread outlives the application when "quit" came before the end of the input:
    // after this flag drops, what it reads goes nowhere. It posts to the application only while
    // holding `posting`, so the flag can't drop between its look and its post.
    static std::mutex posting;
    static bool serving = true;
    auto pool = std::make_unique<Pool>();
    Pool* reached = pool.get();
    std::unique_ptr<SinglePage> single;
    if (!pool_mode) {
        write_page_events_unprefixed();
        single = std::make_unique<SinglePage>(reached, std::move(single_options));
    }
    SinglePage* one = single.get();
    start_command_reader(
        [reached, one](CommandLine line) {
            const std::lock_guard hold(posting);
            if (!serving) {
                return;
            }
            QMetaObject::invokeMethod(
                qApp,
                [reached, one, line = std::move(line)] {
                    if (one != nullptr) {
                        one->run_line(line);
                    } else {
                        reached->run_line(line);
                    }
                },
                Qt::QueuedConnection);
        },
        [reached, one] {
            const std::lock_guard hold(posting);
            if (serving) {
                QMetaObject::invokeMethod(
                    qApp,
                    [reached, one] {
                        if (one != nullptr) {
                            one->ended();
                        } else {
                            reached->quit();
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
    const int status = application.exec();
    pool.reset();  // pages, then their profiles: their cookies go to their folders
    // Events the closing pages queued run before the engine ends.
    QCoreApplication::processEvents();
    {
        const std::lock_guard hold(posting);
        serving = false;
    }
    return status;
}
