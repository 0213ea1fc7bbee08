#include "automation/triggers/engine_link/detector_status_board.h"

#include "automation/triggers/trigger_threads.h"

namespace tandra {

namespace {

SourcePresence presence_of(detect::WatchState state) {
    switch (state) {
        case detect::WatchState::on:
            return SourcePresence::appeared;
        case detect::WatchState::off:
            return SourcePresence::gone;
        case detect::WatchState::undecided:
            break;
    }
    return SourcePresence::unknown;
}

}  // namespace

DetectorStatus detector_status_of(const detect::DetectorOutcome& outcome) {
    DetectorStatus status;
    status.detector = outcome.detector;
    status.problem = outcome.error;
    status.sources.reserve(outcome.watches.size());
    for (const detect::WatchResult& watch : outcome.watches) {
        DetectorSourceStatus source;
        source.source = watch.source;
        source.role = watch.role;
        source.state = presence_of(watch.state);
        if (watch.has_score) {
            source.score = watch.score;
        }
        source.read = watch.read;
        source.paused = watch.paused;
        status.sources.push_back(std::move(source));
    }
    return status;
}

std::vector<DetectorStatus> DetectorStatusBoard::statuses() const {
    std::vector<detect::DetectorOutcome> outcomes;
    {
        std::lock_guard guard(lock_);
        if (threads_ == nullptr) {
            return {};
        }
        outcomes = threads_->detector_statuses();
    }
    std::vector<DetectorStatus> out;
    out.reserve(outcomes.size());
    for (const detect::DetectorOutcome& outcome : outcomes) {
        out.push_back(detector_status_of(outcome));
    }
    return out;
}

DetectorStatusBoard::Pin::Pin(DetectorStatusBoard* board, const TriggerThreads& threads)
    : board_(board) {
    if (board_ != nullptr) {
        std::lock_guard guard(board_->lock_);
        board_->threads_ = &threads;
    }
}

DetectorStatusBoard::Pin::~Pin() {
    if (board_ != nullptr) {
        std::lock_guard guard(board_->lock_);
        board_->threads_ = nullptr;
    }
}

}  // namespace tandra
