// The lettering worker under a burst of requests and when it goes: a decoder the test holds at a
// gate shows which jobs ran, and each request's sign width marks which request its letters
// answer.

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/generated/neon_lettering/neon_lettering_worker.h"

namespace tandra::render {
namespace {

// Opened once by one thread, waited on by others.
class Gate {
  public:
    void open() {
        {
            const std::lock_guard hold(lock_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [this] { return open_; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A decoder that notes every file it is asked for, says when each of its first calls has
// started and holds it until that call is released; every picture is a white 8 x 8 square.
struct HeldDecoder {
    static constexpr size_t held = 3;
    std::mutex lock;
    std::vector<std::string> asked;
    std::array<Gate, held> started;
    std::array<Gate, held> release;
    bool finished = false;

    PictureDecoder decoder() {
        return [this](const std::string& path, uint32_t) -> std::optional<DecodedPicture> {
            size_t call = 0;
            {
                const std::lock_guard hold(lock);
                call = asked.size();
                asked.push_back(path);
                finished = false;
            }
            if (call < held) {
                started[call].open();
                release[call].wait();
            }
            {
                const std::lock_guard hold(lock);
                finished = true;
            }
            return DecodedPicture{std::vector<uint8_t>(8 * 8 * 4, 255), 8, 8, true};
        };
    }
    void release_all() {
        for (Gate& gate : release) {
            gate.open();
        }
    }
    std::vector<std::string> files() {
        const std::lock_guard hold(lock);
        return asked;
    }
};

NeonLetteringJob job(const std::string& path, uint32_t width) {
    return NeonLetteringJob{path, width, 16, 1.0f, false};
}

TEST(NeonLetteringWorker, ABurstRunsTheRunningJobAndEachSignsLatest) {
    HeldDecoder decoder;
    NeonLetteringWorker worker(decoder.decoder());
    auto dragged = std::make_shared<NeonLetteringSlot>();
    auto other = std::make_shared<NeonLetteringSlot>();
    auto gone = std::make_shared<NeonLetteringSlot>();
    ASSERT_TRUE(worker.request(dragged, job("dragged 0", 10)));
    decoder.started[0].wait();
    // Dragging a setting: 199 more changes while the first job runs, another sign changing
    // too, and a sign that goes before its turn.
    for (uint32_t k = 1; k < 200; ++k) {
        ASSERT_TRUE(worker.request(dragged, job("dragged " + std::to_string(k), 10 + k)));
        if (k % 50 == 0) {
            ASSERT_TRUE(worker.request(other, job("other " + std::to_string(k), 500 + k)));
        }
    }
    ASSERT_TRUE(worker.request(gone, job("gone", 7)));
    gone.reset();
    EXPECT_TRUE(worker.due(*dragged));
    EXPECT_FALSE(worker.take(*dragged)) << "the running job answers a request that was replaced";
    decoder.release_all();
    worker.wait_idle();

    EXPECT_EQ(decoder.files(), (std::vector<std::string>{"dragged 0", "dragged 199", "other 150"}));
    const std::optional<NeonLetterMap> letters = worker.take(*dragged);
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->width, 10u + 199u);
    EXPECT_GE(letters->letter_count, 1u);
    EXPECT_FALSE(worker.take(*dragged)) << "taken once";
    EXPECT_FALSE(worker.due(*dragged));
    const std::optional<NeonLetterMap> others = worker.take(*other);
    ASSERT_TRUE(others);
    EXPECT_EQ(others->width, 650u);
}

TEST(NeonLetteringWorker, TheAnswerOfAReplacedRequestIsNeverHandedOut) {
    HeldDecoder decoder;
    NeonLetteringWorker worker(decoder.decoder());
    auto slot = std::make_shared<NeonLetteringSlot>();
    ASSERT_TRUE(worker.request(slot, job("first", 20)));
    decoder.started[0].wait();
    ASSERT_TRUE(worker.request(slot, job("second", 30)));
    decoder.release[0].open();
    // The second job has started, so the first one's letters came back and were let go: the
    // sign keeps waiting instead of showing the old letters.
    decoder.started[1].wait();
    EXPECT_FALSE(worker.take(*slot));
    EXPECT_TRUE(worker.due(*slot));
    decoder.release[1].open();
    worker.wait_idle();
    const std::optional<NeonLetterMap> letters = worker.take(*slot);
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->width, 30u);
    EXPECT_FALSE(worker.due(*slot));
}

TEST(NeonLetteringWorker, GoingWhileAJobRunsJoinsIt) {
    HeldDecoder decoder;
    {
        // Declared first, so it lets the job go only once the worker is being freed or after.
        std::jthread releaser([&] {
            decoder.started[0].wait();
            decoder.release_all();
        });
        NeonLetteringWorker worker(decoder.decoder());
        auto slot = std::make_shared<NeonLetteringSlot>();
        ASSERT_TRUE(worker.request(slot, job("running", 12)));
        decoder.started[0].wait();
    }
    // The worker's thread was joined with the running job finished (and under the address
    // sanitizer, nothing touched the freed worker).
    const std::lock_guard hold(decoder.lock);
    EXPECT_TRUE(decoder.finished);
    EXPECT_EQ(decoder.asked, (std::vector<std::string>{"running"}));
}

}  // namespace
}  // namespace tandra::render
