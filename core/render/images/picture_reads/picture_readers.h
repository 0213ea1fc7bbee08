#pragma once
// The threads that read picture files for the renderer, two to four named "tandra-image-" and
// their index. Reader 0 serves only the "now" queue while another reader runs, so a picture a
// frame waits for never queues behind background reads. Decoded pictures wait in a channel that
// holds at most `result_limit` of them: a reader with a finished picture waits for room, so
// pictures no frame takes (the clock stopped, a slow card) can't pile up in memory. Dropping the
// readers closes the queue, lets go of the waiting pictures and joins the threads. Decoded pixels
// are held within a decode budget shared by the readers: a picture larger than the budget is
// refused, one that fits waits (from its header, before taking memory) until the answers before
// it are taken; a read on the asking thread never waits, it is refused when there is no room.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread.h"
#include "render/images/picture_reads/picture_read_queue.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/pictures/picture_threads.h"

namespace tandra::render {

inline constexpr size_t picture_result_limit = 4;

struct PictureReaderOptions {
    uint32_t max_side = 0;  // the card's largest 2-D texture side
    BudgetedFileReader read = decode_picture_within;
    unsigned processors = 0;  // 0: unknown
    size_t result_limit = picture_result_limit;
    ThreadStarter start_thread = start_named_thread;
    uint64_t decode_budget = default_decode_budget;
};

class PictureReaders {
  public:
    explicit PictureReaders(PictureReaderOptions options);
    ~PictureReaders();
    PictureReaders(const PictureReaders&) = delete;
    PictureReaders& operator=(const PictureReaders&) = delete;

    // When no reader could be started a path is read at once on the asking thread: slower, but
    // never a picture that silently never comes.
    void request(const std::string& path, bool later);
    void promote(const std::string& path);
    void keep_only(const std::function<bool(const std::string&)>& wanted);

    // The answers so far, oldest first, waiting up to `wait` for the first (the frame passes 0).
    std::vector<PictureRead> take_results(
        std::chrono::milliseconds wait = std::chrono::milliseconds::zero());

    // Waits up to `wait` for an answer to be there, taking none (for callers that must not wait
    // inside a frame but may between frames).
    bool wait_for_answer(std::chrono::milliseconds wait);

    const PictureReadQueue& queue() const { return *queue_; }
    const DecodeBudget& budget() const { return *budget_; }
    size_t reader_count() const { return readers_.size(); }

    struct Results;

  private:
    PictureRead read(const std::string& path, bool may_wait);

    PictureReaderOptions options_;
    std::shared_ptr<PictureReadQueue> queue_;
    std::shared_ptr<DecodeBudget> budget_;
    std::shared_ptr<Results> results_;
    std::vector<NamedThread> readers_;
};

}  // namespace tandra::render
