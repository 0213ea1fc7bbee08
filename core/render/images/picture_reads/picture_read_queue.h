#pragma once
// The paths asked of the picture readers: a "now" queue for pictures a frame is waiting to show
// and a "later" queue for background reads. A path waits at most once in the two.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandra::render {

class PictureReadQueue {
  public:
    // Now: taken out of the "later" queue first, nothing when it waits now already. Later:
    // nothing when it waits in either queue.
    void request(const std::string& path, bool later);
    // A path waiting in the "later" queue moves to the back of the "now" queue.
    void promote(const std::string& path);
    // Paths no longer wanted are not read.
    void keep_only(const std::function<bool(const std::string&)>& wanted);

    // The next path to read, the "now" queue first; while `now_only` holds (read again on each
    // wake) the "later" queue is left to the other readers. Waits for one; none once closed.
    std::optional<std::string> take(const std::atomic<bool>& now_only);
    void wake_all();
    void close();

    std::vector<std::string> waiting_now() const;
    std::vector<std::string> waiting_later() const;

  private:
    mutable std::mutex mutex_;  // "picture reads": both queues and the closed flag
    std::condition_variable ready_;
    std::deque<std::string> now_;
    std::deque<std::string> later_;
    bool closed_ = false;
};

}  // namespace tandra::render
