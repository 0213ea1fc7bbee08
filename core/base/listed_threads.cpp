#include "base/listed_threads.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra {

namespace {

struct ThreadList {
    std::mutex lock;
    std::condition_variable ended;
    std::list<std::string> running;
};

// Never destroyed: a listed thread may still end while the process exits.
ThreadList& thread_list() {
    static ThreadList* const list = new ThreadList;
    return *list;
}

// Takes the thread off the list when its body returns, by a throw too.
class Listing {
  public:
    explicit Listing(std::list<std::string>::iterator entry) : entry_(entry) {}
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing() {
        ThreadList& list = thread_list();
        std::lock_guard guard(list.lock);
        list.running.erase(entry_);
        list.ended.notify_all();
    }

  private:
    std::list<std::string>::iterator entry_;
};

}  // namespace

std::expected<void, std::string> start_listed_thread(std::string name,
                                                     std::move_only_function<void()> body) {
    ThreadList& list = thread_list();
    std::list<std::string>::iterator entry;
    {
        std::lock_guard guard(list.lock);
        entry = list.running.insert(list.running.end(), name);
    }
    try {
        std::thread([entry, os_name = os_thread_name(name), body = std::move(body)]() mutable {
            Listing listing(entry);
            set_current_thread_name(os_name);
            // What the body holds goes before the thread leaves the list.
            std::move_only_function<void()> run = std::move(body);
            run();
            run = nullptr;
        }).detach();
    } catch (const std::system_error& failure) {
        std::lock_guard guard(list.lock);
        list.running.erase(entry);
        list.ended.notify_all();
        return std::unexpected(failure.code().message());
    }
    return {};
}

std::vector<std::string> listed_threads() {
    ThreadList& list = thread_list();
    std::lock_guard guard(list.lock);
    return {list.running.begin(), list.running.end()};
}

std::vector<std::string> wait_for_listed_threads(std::chrono::steady_clock::time_point deadline) {
    ThreadList& list = thread_list();
    std::unique_lock guard(list.lock);
    list.ended.wait_until(guard, deadline, [&] { return list.running.empty(); });
    return {list.running.begin(), list.running.end()};
}

}  // namespace tandra
