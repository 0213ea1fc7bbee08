#include "quillet/golive/quillet_workers.h"

#include <utility>

#include "workers/thumbnail_worker.h"

namespace tandra::quillet {

int start_quillet_workers(QuilletWorkers workers) {
    if (!workers.start) {
        return 0;
    }
    int started = 0;
    DetailsWork details;
    details.snapshot = workers.snapshot;
    details.board = workers.board;
    details.cutter_plus = workers.cutter_plus;
    details.names = workers.names;
    details.sleep = workers.details_sleep;
    if (workers.start("tandra-quillet-details",
                      [details = std::move(details)](std::stop_token stop) mutable {
                          run_details_worker(std::move(stop), std::move(details));
                      })) {
        ++started;
    }
    if (!workers.upload) {
        return started;
    }
    ThumbnailWork thumbnail;
    thumbnail.upload = [upload = std::move(workers.upload)](const std::string& jpeg) {
        return upload(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                               jpeg.size()));
    };
    thumbnail.program_key = std::move(workers.program_key);
    thumbnail.capture = std::move(workers.capture);
    thumbnail.link_alive = [board = workers.board] { return !board.expired(); };
    thumbnail.delay_secs = workers.delay_secs;
    thumbnail.now = std::move(workers.now);
    thumbnail.sleep = std::move(workers.sleep);
    if (workers.start("tandra-quillet-thumbnail",
                      [thumbnail = std::move(thumbnail)](std::stop_token stop) mutable {
                          run_thumbnail_worker(std::move(stop), std::move(thumbnail));
                      })) {
        ++started;
    }
    return started;
}

}  // namespace tandra::quillet
