#pragma once
// The picture workers: two to four threads named "tandra-image-" and their index that decode
// picture files taken from one shared queue, so that the frame thread only uploads. Worker 0
// serves only urgent jobs while another worker runs, so a picture needed now never waits behind
// background work. The pool belongs to the renderer: dropping it closes the queue and joins the
// workers. When no worker could be started, a queued picture is decoded at once on the thread
// that queued it: slower, but never a picture that silently never comes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/thread.h"

namespace tandra::render {

// 8-bit RGBA, rows top to bottom, nothing between rows.
struct DecodedPicture {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    bool opaque = false;  // every alpha is 255
};

// Decodes one file for pictures at most `max_side` texels on a side; none when it can't.
using PictureDecoder =
    std::function<std::optional<DecodedPicture>(const std::string& path, uint32_t max_side)>;

struct PictureResult {
    std::string path;
    std::optional<DecodedPicture> picture;  // none: unreadable or undecodable
};

enum class PictureUrgency { urgent, background };

// Starts one named thread running `body`; none when the system refuses the thread.
using ThreadStarter =
    std::function<std::optional<NamedThread>(std::string name, std::function<void()> body)>;
std::optional<NamedThread> start_named_thread(std::string name, std::function<void()> body);

// The number of workers for this many logical processors: 2 to 4, and 4 when it is unknown (0).
unsigned picture_worker_count(unsigned processors);

struct PictureWorkerOptions {
    uint32_t max_side = 0;  // the card's largest 2-D texture size
    PictureDecoder decode;
    unsigned processors = 0;  // 0: unknown
    ThreadStarter start_thread = start_named_thread;
};

class PictureWorkers {
  public:
    explicit PictureWorkers(PictureWorkerOptions options);
    // Closes the queue (jobs not yet taken are dropped) and joins every worker.
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers&) = delete;
    PictureWorkers& operator=(const PictureWorkers&) = delete;

    void queue(std::string path, PictureUrgency urgency);
    // The results so far, oldest first, waiting up to `wait` for the first one.
    std::vector<PictureResult> take_results(
        std::chrono::milliseconds wait = std::chrono::milliseconds::zero());

    size_t worker_count() const { return workers_.size(); }
    // The full names of the running workers, by index.
    std::vector<std::string> worker_names() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::vector<NamedThread> workers_;
};

// Starts the pool for a renderer with this system's processor count.
std::unique_ptr<PictureWorkers> start_picture_workers(uint32_t max_texture_dimension,
                                                      PictureDecoder decode);

}  // namespace tandra::render
