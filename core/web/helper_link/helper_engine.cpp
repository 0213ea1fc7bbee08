#include "web/helper_link/helper_engine.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "answers/plain/browser_profile.h"
#include "base/thread.h"
#include "json/number_value.h"
#include "web/browser_profiles/profile_lock.h"
#include "web/browser_profiles/store_layout.h"
#include "web/helper_link/codec_support.h"
#include "web/helper_link/helper_settings.h"
#include "web/helper_link/input_lines.h"
#include "web/helper_link/picture_block.h"
#include "web/helper_link/web_helper_link.h"
#include "web/helper_texts.h"
#include "web/page_addresses/page_addresses.h"
#include "web/page_health/helper_restarts.h"
#include "web/page_procs.h"
#include "web/page_sound_pipewire/page_sound_sink.h"
#include "web/web_store_dir.h"

namespace tandra::web {
namespace {

std::atomic<uint64_t> next_page_number{1};

std::string string_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member != nullptr && member->if_string() != nullptr ? *member->if_string() : std::string();
}

std::string renderer_status_text(std::optional<double> status) {
    if (!status) {
        return "the page's renderer ended";
    }
    switch (static_cast<int>(*status)) {
        case 0: return "the page's renderer ended abnormally";
        case 1: return "the page's renderer was killed";
        case 2: return "the page's renderer crashed";
        case 3: return "the page's renderer ran out of memory";
        case 4: return "the page's renderer couldn't start";
        default: return "the page's renderer ended";
    }
}

// The status text, and the first line of the last words that tells of a crash.
std::string renderer_gone_reason(std::optional<double> status, std::string_view last_words) {
    std::string reason = renderer_status_text(status);
    while (!last_words.empty()) {
        const size_t end = last_words.find('\n');
        std::string_view line = last_words.substr(0, end);
        if (line.find("stack smashing") != std::string_view::npos ||
            line.find("Check failed") != std::string_view::npos ||
            line.find("FATAL") != std::string_view::npos) {
            const size_t begin = line.find_first_not_of(" \t\r");
            line = line.substr(begin == std::string_view::npos ? line.size() : begin);
            line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
            return reason + ": " + std::string(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        last_words.remove_prefix(end + 1);
    }
    return reason;
}

}  // namespace

// One page as the engine keeps it; its handle and its pool share it.
struct EnginePage {
    uint64_t number = 0;
    std::string url;
    PageRequest request;
    std::string pool_key;
    std::optional<std::string> store;  // the source's id, for a page that keeps its logins
    bool local = false;                // a local file's page, with a store of its own
    std::shared_ptr<WebPage> view;
    std::unique_ptr<PictureBlock> block;
    int wake = -1;

    mutable std::mutex lock;  // everything below
    std::optional<std::string> end_error;
    NavClock::time_point started_at{};
    std::optional<NavClock::time_point> restart_at;
    // The generation folder its helper was told to keep its logins in (under the engine's lock).
    std::optional<std::filesystem::path> store_folder;
    uint32_t quick_crashes = 0;
    bool hidden = false;
    int fps = 60;
    uint64_t last_number = 0;
    uint64_t shown_number = 0;  // the last picture handed to the interactive view

    ~EnginePage() {
        if (wake >= 0) {
            ::close(wake);
        }
    }
};

// How long a pool's helper waits for its pool folder while another studio holds it (or this
// studio's helper of the pool before it is still quitting).
constexpr auto store_hold_wait = std::chrono::seconds(5);

// A sound page's sink, made on a thread of its own (PipeWire may be slow to answer, and pages
// are opened on the render thread); the page's helper starts once it is done.
struct SinkMaking {
    std::mutex lock;  // the fields below
    bool done = false;
    std::shared_ptr<PageSoundSink> sink;  // none when it couldn't be made
    std::string error;
};

struct Pool {
    std::string key;  // the pool folder's name
    // This studio's hold on the pool folder while the pool runs; without it (no store folder, or
    // another studio has the pool folder) the pool's pages keep nothing.
    std::optional<WebProfile> profile;
    bool store_refused = false;
    // Another studio has the folder: the helper waits for it up to here, asked again each tick.
    std::optional<NavClock::time_point> hold_wait_until;
    std::unique_ptr<WebHelperLink> link;
    // The helper's cache folder, chosen at its first start and kept for the later ones: the
    // store folder, or a "pool-" folder of the run's own, removed once the pool's helper quit.
    std::optional<std::filesystem::path> cache;
    bool cache_is_pools = false;
    uint64_t generation = 0;
    NavClock::time_point started{};
    HelperRestarts restarts;
    std::optional<NavClock::time_point> restart_not_before;
    std::optional<std::string> start_error;
    std::map<uint64_t, std::weak_ptr<EnginePage>> pages;
    // A sound page's own sink, named to its helper in PULSE_SINK; it goes after the helper has
    // quit, so the helper's sound never falls back to the speakers.
    std::shared_ptr<PageSoundSink> sound_sink;
    std::shared_ptr<SinkMaking> sink_making;  // until the helper's first start takes the sink
    uint64_t sink_remade_seen = 0;  // the sink's count of makings again its helper was started after
    std::string label;  // the first page's name, for the lines about the pool's sound
    // The count of saved-logins clears when its pages last worked out their stores.
    uint64_t seen_clears = 0;
};

struct HelperPageEngine::Inner : std::enable_shared_from_this<HelperPageEngine::Inner> {
    HelperEngineOptions options;
    mutable std::mutex lock;  // pools, and each pool's fields
    std::map<std::string, Pool> pools;
    // The threads making sound pages' sinks, joined once done (and at the engine's end).
    std::vector<std::pair<std::shared_ptr<SinkMaking>, std::thread>> sink_makers;
    std::condition_variable stop_wake;
    bool stopping = false;
    std::thread supervisor;

    // Helpers whose last page closed, quitting on the reaper thread "tandra-web-quit"; a few
    // at most, so a page opened and closed in a loop waits for the helpers before it rather
    // than piling them up.
    static constexpr size_t retiring_bound = 4;
    std::mutex retire_lock;
    std::condition_variable retire_wake;
    // A helper to quit and the hold on its store folder, let go after it has quit, and the
    // pool's own cache folder, removed then.
    struct Retiring {
        std::unique_ptr<WebHelperLink> link;
        std::optional<WebProfile> store_hold;
        std::optional<std::filesystem::path> cache;
        std::shared_ptr<PageSoundSink> sound_sink;
    };
    std::deque<Retiring> retiring;
    bool reaper_stopping = false;
    std::thread reaper;

    void retire(std::unique_ptr<WebHelperLink> link, std::optional<WebProfile> store_hold = {},
                std::optional<std::filesystem::path> cache = {},
                std::shared_ptr<PageSoundSink> sound_sink = {}) {
        if (!link) {
            // The hold, if any, goes now: no helper uses the folder, nor the cache folder, nor
            // the sink.
            remove_cache(cache);
            return;
        }
        std::unique_lock hold(retire_lock);
        retire_wake.wait(hold, [&] { return retiring.size() < retiring_bound; });
        retiring.push_back(
            Retiring{std::move(link), std::move(store_hold), std::move(cache), std::move(sound_sink)});
        retire_wake.notify_all();
    }

    // The cache folder a pool of its own had.
    static void retire_pool(Inner& inner, Pool& pool) {
        std::optional<std::filesystem::path> cache;
        if (pool.cache_is_pools) {
            cache = pool.cache;
        }
        inner.retire(std::move(pool.link), std::move(pool.profile), std::move(cache),
                     std::move(pool.sound_sink));
    }

    static void remove_cache(const std::optional<std::filesystem::path>& cache) {
        if (cache) {
            std::error_code ignored;
            std::filesystem::remove_all(*cache, ignored);
        }
    }

    void reap() {
        set_current_thread_name("tandra-web-quit");
        std::unique_lock hold(retire_lock);
        for (;;) {
            retire_wake.wait(hold, [&] { return reaper_stopping || !retiring.empty(); });
            if (retiring.empty()) {
                return;  // stopping, and every helper handed over has quit
            }
            Retiring job = std::move(retiring.front());
            hold.unlock();
            job.link.reset();  // asks it to quit, ends it after 2 s
            job.store_hold.reset();
            job.sound_sink.reset();
            remove_cache(job.cache);
            hold.lock();
            retiring.pop_front();
            retire_wake.notify_all();
        }
    }

    void log(const std::string& line) const {
        if (options.log) {
            options.log(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }

    // With the lock held: the page's store switches, worked out in its pool's folder.
    PageStoreSwitches store_switches(const Pool& pool, const EnginePage& page) const {
        return page_store_switches(pool.profile ? std::optional(pool.profile->folder) : std::nullopt,
                                   page.store, page.local, page.view->label(),
                                   [this](const std::string& line) { log(line); });
    }

    // With the lock held: the open line of a page, with its descriptors.
    void send_open(Pool& pool, EnginePage& page) {
        std::string switches = "--url=" + page.url + "\n--width=" + std::to_string(page.block->width()) +
                               "\n--height=" + std::to_string(page.block->height()) + "\n--fps=60";
        if (!page.request.css.empty()) {
            switches += "\n--css-b64=" + base64_encode(page.request.css);
        }
        if (page.request.allow_media) {
            switches += "\n--allow-media";
        }
        if (page.request.allow_local_apps) {
            switches += "\n--allow-local-apps";
        }
        switches += "\n--paint=cpu";
        PageStoreSwitches store = store_switches(pool, page);
        for (const std::string& item : store.switches) {
            switches += "\n" + item;
        }
        page.store_folder = std::move(store.folder);
        // The process log names the page's helper after it, for as long as this run serves it.
        set_web_procs(page.number, {{static_cast<uint32_t>(pool.link->pid()), page.view->label(),
                                     std::string(helper_child_label)}});
        const int descriptors[2] = {page.block->descriptor(), page.wake};
        pool.link->send("open " + std::to_string(page.number) + " handles shm=0 wake=1 args=" +
                            base64_encode(switches),
                        descriptors);
    }

    // With the lock held: starts the pool's helper and opens its pages in it.
    void start_helper(Pool& pool, NavClock::time_point now) {
        // A sound page's helper plays into its sink from the start: until the sink is made, a
        // later tick starts it.
        if (pool.sink_making) {
            const std::lock_guard made(pool.sink_making->lock);
            if (!pool.sink_making->done) {
                return;
            }
            pool.sound_sink = pool.sink_making->sink;
            if (!pool.sound_sink) {
                log("web overlay \"" + pool.label + "\": its sound can't be taken (" +
                    pool.sink_making->error + ")");
            }
        }
        pool.sink_making.reset();
        // The pool folder is this studio's while the pool runs: another studio's pages never
        // share it, and a clear from here only moves its stores on to new generations. It is
        // opened once, at the pool's first start; the pool's helper of before may still be
        // quitting with it, as another studio may hold it: both are waited for a while.
        const std::optional<std::filesystem::path> store_dir = get_web_store_dir();
        if (store_dir && !pool.cache && !pool.store_refused) {
            auto opened = open_pool_profile(*store_dir, pool.key);
            if (opened) {
                pool.profile = std::move(*opened);
                pool.hold_wait_until.reset();
            } else if ((opened.error() == store_held_elsewhere_text || opened.error() == profile_held_here_text) &&
                       (!pool.hold_wait_until || now < *pool.hold_wait_until)) {
                if (!pool.hold_wait_until) {
                    pool.hold_wait_until = now + store_hold_wait;
                }
                return;  // the next tick asks again
            } else {
                pool.store_refused = true;
                log("web pages: their browser engine keeps no logins this time (" + opened.error() + ")");
            }
        }
        if (!pool.cache) {
            if (pool.profile) {
                pool.cache = pool.profile->folder;
            } else {
                const auto run = options.run_folder();
                if (!run) {
                    pool.start_error = run.error().message;
                    return;
                }
                static std::atomic<uint64_t> pools_made{0};
                pool.cache = *run / ("pool-" + std::to_string(pools_made++));
                pool.cache_is_pools = true;
            }
        }
        std::error_code made;
        std::filesystem::create_directories(*pool.cache, made);
        HelperLaunch launch;
        launch.program = options.program;
        launch.arguments = {"--pool"};
        launch.environment = options.environment;
        launch.environment.emplace_back("TANDRA_WEB_CACHE", pool.cache->string());
        launch.environment.emplace_back("QT_QPA_PLATFORM", "offscreen");
        if (pool.sound_sink) {
            launch.environment.emplace_back("PULSE_SINK", pool.sound_sink->name());
            pool.sink_remade_seen = pool.sound_sink->remade();
        }
        // A helper built without H.264 and AAC withholds them from pages and says when one asks.
        if (helper_has_codecs(options.program)) {
            launch.removed.emplace_back("TANDRA_WEB_OPEN_CODECS");
        } else {
            launch.environment.emplace_back("TANDRA_WEB_OPEN_CODECS", "1");
        }
        const uint64_t generation = ++pool.generation;
        const std::weak_ptr<Inner> weak = weak_from_this();
        const std::string key = pool.key;
        auto started = WebHelperLink::start(launch, [weak, key, generation](HelperEvent event) {
            if (const auto inner = weak.lock()) {
                inner->handle_event(key, generation, std::move(event));
            }
        });
        if (!started) {
            pool.start_error = "The browser engine couldn't start (" + started.error().message + ")";
            return;
        }
        pool.link = std::move(*started);
        pool.started = now;
        for (auto& [number, weak_page] : pool.pages) {
            if (const auto page = weak_page.lock()) {
                {
                    const std::lock_guard hold(page->lock);
                    page->started_at = now;
                    page->restart_at.reset();
                }
                send_open(pool, *page);
            }
        }
    }

    void handle_event(const std::string& key, uint64_t generation, HelperEvent event) {
        std::shared_ptr<EnginePage> page;
        std::string last_words;
        {
            const std::lock_guard hold(lock);
            const auto pool = pools.find(key);
            if (pool == pools.end() || pool->second.generation != generation || !event.page) {
                return;
            }
            const auto found = pool->second.pages.find(*event.page);
            if (found == pool->second.pages.end()) {
                return;
            }
            page = found->second.lock();
            if (pool->second.link) {
                last_words = pool->second.link->error_text();
            }
        }
        if (!page) {
            return;
        }
        const json::Value& object = event.object;
        const NavClock::time_point now = options.clock.now();
        const std::lock_guard hold(page->lock);
        if (object.find("renderer_gone") != nullptr) {
            renderer_gone(*page, json::number_value(object.find("renderer_gone")), last_words, now);
        } else if (object.find("cursor") != nullptr) {
            page->view->set_cursor(string_member(object, "cursor"));
        } else if (object.find("codecs_needed") != nullptr) {
            page->view->note_codecs_needed();
        } else if (object.find("media_asked") != nullptr) {
            page->view->note_media_asked();
        } else if (object.find("open_failed") != nullptr) {
            page->end_error = "The browser engine couldn't open this page (" +
                              string_member(object, "open_failed") + ")";
        } else if (object.find("load_error") != nullptr) {
            if (auto failure = classify_engine_error(string_member(object, "load_error"))) {
                const std::string url = string_member(object, "url");
                const uint64_t wall = options.clock.wall_ms();
                page->view->update_nav([&](NavState& nav) {
                    nav_record_failure(nav, now, wall, std::move(*failure), url);
                });
            }
        } else if (const auto status = json::number_value(object.find("loaded"))) {
            const uint64_t wall = options.clock.wall_ms();
            page->view->update_nav([&](NavState& nav) {
                if (*status <= 399) {
                    nav_record_success(nav);
                } else {
                    nav_record_failure(nav, now, wall,
                                       http_failure(static_cast<uint32_t>(std::min(*status, 999.0))), "");
                }
            });
        }
    }

    // With the page's lock held.
    void renderer_gone(EnginePage& page, std::optional<double> status, const std::string& last_words,
                       NavClock::time_point now) {
        uint32_t previous = 0;
        const std::string reason = renderer_gone_reason(status, last_words);
        const std::string label = "web overlay \"" + page.view->label() + "\"";
        if (now < page.started_at || now - page.started_at < std::chrono::seconds(60)) {
            previous = page.quick_crashes++;
            if (page.quick_crashes > 4) {
                log(label + ": its page's renderer crashed 5 times in a row, not loading it again");
                page.end_error = "This browser source keeps crashing (5 times in a row: " + reason +
                                 "). Studio stopped restarting it and tries again in a few minutes, "
                                 "or as soon as you change it.";
                page.restart_at.reset();
                return;
            }
        } else {
            page.quick_crashes = 1;
        }
        const auto delay = std::chrono::seconds(std::min<int64_t>(int64_t{1} << std::min<uint32_t>(previous, 16), 30));
        log(label + ": its page's renderer ended (" + reason + "); loading it again in " +
            std::to_string(delay.count()) + " s");
        page.restart_at = now + delay;
    }

    void tick() {
        const NavClock::time_point now = options.clock.now();
        std::vector<std::unique_ptr<WebHelperLink>> ended;  // let go outside the lock
        {
            const std::lock_guard hold(lock);
            join_made_sinks(false);
            for (auto& [key, pool] : pools) {
                if (pool.link) {
                    if (const auto status = pool.link->ended_status()) {
                        uint32_t users = 0;
                        for (const auto& [number, weak_page] : pool.pages) {
                            users += weak_page.expired() ? 0 : 1;
                        }
                        const auto decision = pool.restarts.helper_ended(
                            now - pool.started, *status, pool.link->error_text(), users);
                        ended.push_back(std::move(pool.link));
                        if (const auto* restart = std::get_if<RestartAfter>(&decision)) {
                            log(restart->log_line);
                            pool.restart_not_before = now + restart->delay;
                        } else {
                            const auto& give_up = std::get<GiveUp>(decision);
                            log(give_up.log_line);
                            pool.start_error = give_up.error;
                        }
                    }
                }
                // The sound server restarted and the page's sink is back: the engine's own
                // connection to the server went with it, so the helper starts again (its pages
                // opened again in it) to play into the new sink. Not a crash: no restart delay.
                if (pool.link && pool.sound_sink && pool.sound_sink->remade() != pool.sink_remade_seen) {
                    pool.sink_remade_seen = pool.sound_sink->remade();
                    log("web overlay \"" + pool.label +
                        "\": its sound server restarted; its browser engine starts again to play into it");
                    ended.push_back(std::move(pool.link));
                    continue;  // started at the next tick, once this one has quit
                }
                if (!pool.link && !pool.start_error && !pool.pages.empty() &&
                    (!pool.restart_not_before || now >= *pool.restart_not_before)) {
                    pool.restart_not_before.reset();
                    start_helper(pool, now);
                }
                if (!pool.link) {
                    continue;
                }
                // Saved logins were cleared: a page whose store moved on to a new generation is
                // opened again there, without them (the old folder goes at the pool folder's next
                // opening).
                const bool cleared = saved_logins_changed(pool.seen_clears) && pool.profile;
                for (auto& [number, weak_page] : pool.pages) {
                    const auto page = weak_page.lock();
                    if (!page) {
                        continue;
                    }
                    if (cleared && page->store && store_switches(pool, *page).folder != page->store_folder) {
                        pool.link->send(std::to_string(number) + " close");
                        send_open(pool, *page);
                    }
                    bool reload = page->view->take_reload_ask();
                    {
                        const std::lock_guard page_hold(page->lock);
                        if (page->end_error) {
                            continue;
                        }
                        if (page->restart_at && now >= *page->restart_at) {
                            page->restart_at.reset();
                            page->started_at = now;
                            reload = true;
                        }
                        bool due = false;
                        page->view->update_nav([&](NavState& nav) {
                            due = take_reload_due(nav, now);
                            if (reload && nav.state == NavStateKind::failed) {
                                nav.trying = true;  // a reload asked for starts a new round
                            }
                        });
                        reload = due || reload;
                    }
                    if (reload) {
                        pool.link->send(std::to_string(number) + " reload");
                    }
                }
            }
        }
    }

    // With the lock held: joins the sink makers that are done, or every one.
    void join_made_sinks(bool every) {
        for (auto it = sink_makers.begin(); it != sink_makers.end();) {
            bool done = every;
            if (!done) {
                const std::lock_guard made(it->first->lock);
                done = it->first->done;
            }
            if (!done) {
                ++it;
                continue;
            }
            it->second.join();
            it = sink_makers.erase(it);
        }
    }

    std::optional<pid_t> pool_pid(const std::string& key) const {
        const std::lock_guard hold(lock);
        const auto pool = pools.find(key);
        if (pool == pools.end() || !pool->second.link) {
            return std::nullopt;
        }
        return pool->second.link->pid();
    }

    void send_line(const std::string& key, const std::string& line) {
        const std::lock_guard hold(lock);
        const auto pool = pools.find(key);
        if (pool != pools.end() && pool->second.link) {
            pool->second.link->send(line);
        }
    }

    void close_page(const EnginePage& page) {
        std::unique_ptr<WebHelperLink> quitting;
        std::optional<WebProfile> store_hold;
        std::optional<std::filesystem::path> cache;
        std::shared_ptr<PageSoundSink> sound_sink;
        {
            const std::lock_guard hold(lock);
            const auto pool = pools.find(page.pool_key);
            if (pool == pools.end()) {
                return;
            }
            if (pool->second.link) {
                pool->second.link->send(std::to_string(page.number) + " close");
            }
            pool->second.pages.erase(page.number);
            remove_web_procs(page.number);
            if (pool->second.pages.empty()) {
                // The pool goes with its last page; its helper quits at the end of its input,
                // and then its hold on the pool folder goes.
                quitting = std::move(pool->second.link);
                store_hold = std::move(pool->second.profile);
                if (pool->second.cache_is_pools) {
                    cache = pool->second.cache;
                }
                sound_sink = std::move(pool->second.sound_sink);
                pools.erase(pool);
            }
        }
        retire(std::move(quitting), std::move(store_hold), std::move(cache), std::move(sound_sink));
    }
};

namespace {

class HelperPageHandle final : public PageHandle {
  public:
    HelperPageHandle(std::shared_ptr<HelperPageEngine::Inner> engine, std::shared_ptr<EnginePage> page,
                     std::shared_ptr<SinkMaking> sink_making)
        : PageHandle(page->view),
          engine_(std::move(engine)),
          page_(std::move(page)),
          sink_making_(std::move(sink_making)) {
        // The interactive view's input, in order, as the page's helper lines.
        input_ = std::jthread([engine = engine_, page = page_](std::stop_token stop) {
            set_current_thread_name("tandra-web-input");
            while (!stop.stop_requested()) {
                for (const PageInput& input : page->view->wait_inputs(stop)) {
                    engine->send_line(page->pool_key, page_input_line(page->number, input));
                }
            }
        });
    }
    ~HelperPageHandle() override {
        input_.request_stop();
        input_.join();
        engine_->close_page(*page_);
    }

    std::optional<PageFrame> page_latest_frame() const override {
        // The frame taken last while the helper published nothing since: not copied again, as
        // the renderer's step asks every tick while a page's sound is taken.
        if (last_frame_ && last_frame_->number == page_->block->frame_counter()) {
            publish_to_view(*last_frame_);
            return last_frame_;
        }
        const auto copy_start = std::chrono::steady_clock::now();
        auto read = page_->block->read();
        const double copy_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - copy_start).count();
        if (!read) {
            const std::lock_guard hold(page_->lock);
            page_->end_error = read.error().message;
            return std::nullopt;
        }
        if (!*read) {
            return std::nullopt;
        }
        BlockPicture& picture = **read;
        const std::optional<PageDirtyRect> changed =
            used_changed_rect(picture.changed, picture.width, picture.height, engine_->options.dirty_rects);
        const bool partial = changed.has_value();
        bool fresh = false;
        uint64_t skipped = 0;
        {
            const std::lock_guard hold(page_->lock);
            if (picture.number != page_->last_number) {
                fresh = true;
                skipped = page_->last_number != 0 && picture.number > page_->last_number + 1
                              ? picture.number - page_->last_number - 1
                              : 0;
                page_->last_number = picture.number;
            }
        }
        if (fresh) {
            // The pictures in between were never seen: they are not remembered, so a change
            // across them is the whole picture.
            std::optional<std::vector<ChangedRect>> rects;
            if (partial) {
                rects = std::vector<ChangedRect>{{changed->x, changed->y, changed->width, changed->height}};
            }
            view()->record_change(picture.number, std::move(rects));
            const uint64_t bytes = picture.pixels.size();
            view()->count_stats([&](PageStats& stats) {
                ++stats.drawn;
                ++stats.delivered;
                stats.skipped += skipped;
                stats.cpu_bytes += bytes;
                stats.copy_ms += copy_ms;
                stats.copy_max_ms = std::max(stats.copy_max_ms, copy_ms);
            });
        }
        PageFrame frame;
        frame.number = picture.number;
        frame.width = picture.width;
        frame.height = picture.height;
        frame.made = engine_->options.clock.now();
        if (partial) {
            frame.kind = PageFrameKind::memory_with_rects;
            frame.rects[0] = *changed;
            frame.rect_count = 1;
        }
        frame.pixels = std::make_shared<const std::vector<uint8_t>>(std::move(picture.pixels));
        publish_to_view(frame);
        last_frame_ = frame;
        return frame;
    }

    // The helper adds 1 to the block's counter only when it published a changed picture.
    uint64_t page_frame_number() const override { return page_->block->frame_counter(); }

    std::optional<std::vector<PageDirtyRect>> page_changes_since(uint64_t last, uint64_t now,
                                                                 uint32_t width,
                                                                 uint32_t height) const override {
        if (now <= last || now - last >= 9) {
            return std::nullopt;
        }
        const auto changes = view()->changes_between(last, now);
        if (!changes) {
            return std::nullopt;
        }
        std::vector<PageDirtyRect> out;
        for (const ChangedRect& r : *changes) {
            if (r.x >= width || r.y >= height) {
                continue;
            }
            out.push_back({r.x, r.y, std::min(r.width, width - r.x), std::min(r.height, height - r.y)});
        }
        return out;
    }

    std::optional<std::string> page_error() const override {
        {
            const std::lock_guard hold(page_->lock);
            if (page_->end_error) {
                return page_->end_error;
            }
        }
        {
            const std::lock_guard hold(engine_->lock);
            const auto pool = engine_->pools.find(page_->pool_key);
            if (pool != engine_->pools.end() && pool->second.start_error) {
                return pool->second.start_error;
            }
        }
        return page_failure_message_with_retry(view()->nav_snapshot(), engine_->options.clock.now());
    }

    std::optional<PageStillCopy> page_still() const override { return std::nullopt; }
    std::optional<PageSlotLease> lease_page_slot(uint64_t) override { return std::nullopt; }

    // A reload asked for starts the count of failed tries again and a new round.
    void reload_page() override {
        view()->update_nav([](NavState& nav) {
            nav.reload_requested = true;
            if (nav.state == NavStateKind::failed) {
                nav.attempts = 0;
            }
        });
        engine_->send_line(page_->pool_key, std::to_string(page_->number) + " reload");
        view()->update_nav([](NavState& nav) {
            nav.reload_requested = false;
            nav.trying = true;
        });
    }

    // A page whose sound is taken runs in a helper of its own that plays into the page's own
    // sink; its sound is the capture of that sink.
    std::vector<float> take_page_sound() override {
        if (sink_making_) {
            // Never waited for: the maker holds the lock only to hand the sink over.
            const std::unique_lock made(sink_making_->lock, std::try_to_lock);
            if (made.owns_lock() && sink_making_->done) {
                sound_sink_ = sink_making_->sink;
                sink_making_.reset();
            }
        }
        if (!sound_sink_) {
            return view()->take_sound();
        }
        std::vector<float> samples = sound_sink_->take();
        if (!samples.empty() && !std::exchange(sound_announced_, true)) {
            engine_->log("web overlay \"" + view()->label() +
                         "\": its sound goes to its own mixer channel (Control audio via Studio), "
                         "not the system's output");
        }
        if (const auto dropped = sound_drop_text(sound_sink_->dropped_frames(), drops_logged_)) {
            engine_->log("web overlay \"" + view()->label() + "\": " + *dropped);
        }
        return samples;
    }

    void wake_page() override {
        const uint64_t interval = state().frame_interval_ns.load();
        const int fps = interval == 0 ? 60 : static_cast<int>(std::clamp<uint64_t>((1'000'000'000 + interval / 2) / interval, 1, 60));
        const bool hidden = state().hidden.load();
        std::vector<std::string> lines;
        {
            const std::lock_guard hold(page_->lock);
            if (fps != page_->fps) {
                page_->fps = fps;
                lines.push_back(std::to_string(page_->number) + " fps " + std::to_string(fps));
            }
            if (hidden != page_->hidden) {
                page_->hidden = hidden;
                lines.push_back(std::to_string(page_->number) + (hidden ? " hide" : " show"));
            }
        }
        for (const auto& line : lines) {
            engine_->send_line(page_->pool_key, line);
        }
    }

  private:
    // The interactive view's picture: copied only while someone looks at it, and only when it is
    // one the view has not had.
    void publish_to_view(const PageFrame& frame) const {
        if (!view()->take_picture_wanted()) {
            return;
        }
        {
            const std::lock_guard hold(page_->lock);
            if (std::exchange(page_->shown_number, frame.number) == frame.number) {
                return;
            }
        }
        view()->publish_picture(std::make_shared<const PagePicture>(
            PagePicture{frame.width, frame.height, *frame.pixels}));
    }

    std::shared_ptr<HelperPageEngine::Inner> engine_;
    std::shared_ptr<EnginePage> page_;
    mutable std::optional<PageFrame> last_frame_;  // the compositor's thread only
    // The page's own sink when its sound is taken, once made; its pool holds it too, until its
    // helper quit.
    std::shared_ptr<SinkMaking> sink_making_;
    std::shared_ptr<PageSoundSink> sound_sink_;
    bool sound_announced_ = false;
    uint64_t drops_logged_ = 0;  // frames
    std::jthread input_;
};

}  // namespace

std::shared_ptr<HelperPageEngine> HelperPageEngine::make(HelperEngineOptions options) {
    auto inner = std::make_shared<Inner>();
    inner->options = std::move(options);
    inner->reaper = std::thread([raw = inner.get()] { raw->reap(); });
    if (inner->options.supervise) {
        inner->supervisor = std::thread([raw = inner.get()] {
            set_current_thread_name("tandra-web-pool");
            std::unique_lock hold(raw->lock);
            while (!raw->stopping) {
                hold.unlock();
                raw->tick();
                hold.lock();
                raw->stop_wake.wait_for(hold, std::chrono::milliseconds(100), [raw] { return raw->stopping; });
            }
        });
    }
    return std::shared_ptr<HelperPageEngine>(new HelperPageEngine(std::move(inner)));
}

HelperPageEngine::~HelperPageEngine() {
    {
        const std::lock_guard hold(inner_->lock);
        inner_->stopping = true;
    }
    inner_->stop_wake.notify_all();
    if (inner_->supervisor.joinable()) {
        inner_->supervisor.join();
    }
    {
        const std::lock_guard hold(inner_->lock);
        inner_->join_made_sinks(true);
    }
    std::map<std::string, Pool> pools;
    {
        const std::lock_guard hold(inner_->lock);
        pools.swap(inner_->pools);
    }
    for (auto& [key, pool] : pools) {
        Inner::retire_pool(*inner_, pool);
    }
    {
        const std::lock_guard hold(inner_->retire_lock);
        inner_->reaper_stopping = true;
    }
    inner_->retire_wake.notify_all();
    inner_->reaper.join();
}

Result<std::unique_ptr<PageHandle>> HelperPageEngine::open_page(
    const PageRequest& request, const std::optional<PageSlotHandles>&, std::string_view source_name,
    const std::optional<std::string>& profile) {
    auto page = std::make_shared<EnginePage>();
    page->number = next_page_number.fetch_add(1);
    page->request = request;
    page->url = normalize_page_address(request.url);
    page->view = std::make_shared<WebPage>(
        profile ? std::optional(OwnProfile{*profile, page->url.starts_with("file://")}) : std::nullopt);
    page->view->set_label(std::string(source_name));
    page->view->update_nav([&](NavState& nav) { nav = nav_at_open(page->url); });
    const uint32_t width = std::clamp<uint32_t>(request.width, 16, 7680);
    const uint32_t height = std::clamp<uint32_t>(request.height, 16, 4320);
    auto block = TRY(PictureBlock::make(width, height));
    page->block = std::make_unique<PictureBlock>(std::move(block));
    page->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (page->wake < 0) {
        return fail("couldn't make the page's wake event");
    }
    // Only a source's id names a store; its canonical text names the store's folders.
    if (profile) {
        page->store = browser_profile_name(*profile);
    }
    // Local files' pages and web pages never share a helper.
    page->local = page->url.starts_with("file://");
    std::shared_ptr<SinkMaking> sink_making;
    // A page whose sound is taken gets a helper of its own: a helper's sound can't be told apart
    // by page, and where it plays is the helper's whole environment.
    const bool solo = request.takes_sound || one_page_per_helper();
    if (request.takes_sound) {
        sink_making = std::make_shared<SinkMaking>();
    }
    const NavClock::time_point now = inner_->options.clock.now();
    {
        const std::lock_guard hold(inner_->lock);
        page->pool_key = pool_profile_name(page->local, 0);
        if (solo) {
            // The lowest solo number no pool of this studio uses (nor a quitting helper's hold),
            // so solo pools' folders don't pile up from run to run.
            const std::optional<std::filesystem::path> store_dir = get_web_store_dir();
            for (uint64_t number = 1;; ++number) {
                page->pool_key = pool_profile_name(page->local, number);
                if (!inner_->pools.contains(page->pool_key) &&
                    !(store_dir && browser_profile_held((*store_dir / page->pool_key).string()))) {
                    break;
                }
            }
        }
        const bool new_pool = !inner_->pools.contains(page->pool_key);
        Pool& pool = inner_->pools[page->pool_key];
        pool.key = page->pool_key;
        if (new_pool) {
            pool.seen_clears = read_saved_logins_generation();
        }
        pool.pages[page->number] = page;
        if (sink_making) {
            pool.sink_making = sink_making;
            pool.label = std::string(source_name);
            inner_->sink_makers.emplace_back(
                sink_making, std::thread([making = sink_making, name = page_sound_sink_name(page->number)] {
                    set_current_thread_name("tandra-web-sink");
                    auto made = PageSoundSink::make(name);
                    const std::lock_guard hold(making->lock);
                    if (made) {
                        making->sink = std::move(*made);
                    } else {
                        making->error = made.error().message;
                    }
                    making->done = true;
                }));
        }
        page->started_at = now;
        if (pool.link) {
            inner_->send_open(pool, *page);
        } else if (!pool.start_error && (!pool.restart_not_before || now >= *pool.restart_not_before)) {
            pool.restart_not_before.reset();
            inner_->start_helper(pool, now);
        }
    }
    return std::unique_ptr<PageHandle>(
        new HelperPageHandle(inner_, std::move(page), std::move(sink_making)));
}

void HelperPageEngine::tick() { inner_->tick(); }

std::optional<pid_t> HelperPageEngine::helper_pid(const std::optional<std::string>& profile) const {
    const std::lock_guard hold(inner_->lock);
    for (const auto& [key, pool] : inner_->pools) {
        if (!pool.link) {
            continue;
        }
        for (const auto& [number, weak_page] : pool.pages) {
            const auto page = weak_page.lock();
            if (page && page->store.has_value() == profile.has_value()) {
                return pool.link->pid();
            }
        }
    }
    return std::nullopt;
}

bool install_helper_page_engine() {
    const auto program = find_web_helper();
    if (!program) {
        return false;
    }
    HelperEngineOptions options;
    options.program = *program;
    install_page_engine(HelperPageEngine::make(std::move(options)));
    return true;
}

}  // namespace tandra::web
