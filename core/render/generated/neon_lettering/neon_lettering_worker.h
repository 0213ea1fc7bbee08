#pragma once
// The renderer's lettering jobs: one thread ("tandra-neon-letters") letters the picture signs in
// turn, and each sign has one slot holding its latest request. A new request replaces the one
// still waiting, so dragging a sign's setting runs at most the job already running and the
// latest; the answer of a request that was replaced, or of a sign that is gone, is dropped. The
// thread is joined when the worker goes, after the job it is running.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "base/thread.h"
#include "render/generated/neon_lettering/neon_lettering.h"

namespace tandra::render {

// A sign's place for its letters. Only the worker reads or writes it, under its lock; a sign
// lets its slot go to give up its waiting request and any answer still coming.
struct NeonLetteringSlot {
    uint64_t asked = 0;  // the latest request's number
    std::optional<NeonLetteringJob> waiting;
    std::optional<NeonLetterMap> letters;  // the latest request's answer, until taken
    bool due = false;                      // a request is waiting or running
};

class NeonLetteringWorker {
  public:
    // `decode` reads the pictures; the default is the still pictures' reader.
    explicit NeonLetteringWorker(PictureDecoder decode = {});
    ~NeonLetteringWorker();
    NeonLetteringWorker(const NeonLetteringWorker&) = delete;
    NeonLetteringWorker& operator=(const NeonLetteringWorker&) = delete;

    // Asks for `job`'s letters in `slot`, in place of the request still waiting there; the
    // answer of one already running is dropped. False when the thread could not start (the
    // slot then gets no answer).
    bool request(const std::shared_ptr<NeonLetteringSlot>& slot, NeonLetteringJob job);
    // The letters of the slot's latest request once found, taken once.
    std::optional<NeonLetterMap> take(NeonLetteringSlot& slot);
    // The slot's latest request has not been answered yet.
    bool due(const NeonLetteringSlot& slot) const;
    // Blocks until no request is waiting or running.
    void wait_idle();

  private:
    void run(std::stop_token stop);

    PictureDecoder decode_;
    mutable std::mutex lock_;  // "neon lettering"
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::deque<std::weak_ptr<NeonLetteringSlot>> queue_;  // slots with a waiting request
    bool running_ = false;
    NamedThread thread_;  // last: joined before the rest goes
};

}  // namespace tandra::render
