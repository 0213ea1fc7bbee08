// The word-reading service: jobs posted by detector passes, read in turn by its worker with a
// stand-in reader that counts its readings, fresh results, the unchanged-picture short cut.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/thread.h"
#include "words/words_service.h"

namespace tandra::words {
namespace {

// Reads the text a picture stands for: the value of its first blue byte picks the word.
class CountingReading final : public WordsReading {
  public:
    explicit CountingReading(std::vector<uint8_t>* order) : order_(order) {}
    uint32_t max_side() override { return 2600; }
    std::expected<std::string, WordsError> read(const WordPicture& picture,
                                                const ReadLimits&) override {
        order_->push_back(picture.pixels[0]);
        return picture.pixels[0] == 1 ? "VICTORY ROYALE" : "place 2";
    }

  private:
    std::vector<uint8_t>* order_;
};

WordsFrame frame_of(uint8_t value) {
    return {std::make_shared<const std::vector<uint8_t>>(300 * 300 * 4, value), 300, 300, false};
}

WordsJob job(uint8_t value, std::string text) {
    return {frame_of(value), {0, 0, 1, 1}, std::move(text), WordsMode::contains, std::nullopt, 0};
}

WordsKey key(uint8_t detector, uint64_t reference = 0) {
    Uuid d{};
    d.bytes[15] = detector;
    return {d, reference, Uuid{}};
}

template <typename Ready>
bool eventually(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class WordsServiceTest : public ::testing::Test {
  protected:
    void start(WordsReadingMaker maker) {
        worker = NamedThread("tandra-words", [this, maker](std::stop_token stop) {
            service.run_worker(stop, maker);
        });
    }
    void start_counting() {
        start([this]() -> std::expected<std::unique_ptr<WordsReading>, WordsError> {
            return std::make_unique<CountingReading>(&order);
        });
    }
    std::vector<uint8_t> order;  // written by the worker only, read after it stopped or settled
    WordsService service;
    NamedThread worker;
};

TEST(WordsResults, FreshForTheirWindow) {
    struct Case {
        int64_t age, duration;
        bool fresh;
    };
    for (const Case& c : {Case{2499, 100, true}, Case{2500, 100, false}, Case{2899, 1200, true},
                          Case{2900, 1200, false}, Case{0, INT64_MAX, true}}) {
        const WordsResult r{"", std::nullopt, 1'000'000, c.duration, 1};
        EXPECT_EQ(words_result_fresh(r, 1'000'000 + c.age), c.fresh) << c.age << " " << c.duration;
    }
}

TEST_F(WordsServiceTest, TheLaterPostOfAKeyIsTheOneRead) {
    service.post(key(1), job(2, "gone"));
    service.post(key(1), job(1, "victory"));
    start_counting();
    ASSERT_TRUE(eventually([&] { return service.stored_result(key(1)).has_value(); }));
    const WordsResult r = *service.stored_result(key(1));
    EXPECT_EQ(r.text, "VICTORY ROYALE");
    EXPECT_EQ(r.score, 1.0f);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(service.fresh_result(key(1), now_unix_ms()));
}

TEST_F(WordsServiceTest, KeysNeverReadGoFirstInKeyOrder) {
    service.post(key(3), job(3, "x"));
    service.post(key(1), job(1, "x"));
    service.post(key(2), job(2, "x"));
    start_counting();
    ASSERT_TRUE(eventually([&] { return service.stored_result(key(3)).has_value(); }));
    worker = NamedThread();
    EXPECT_EQ(order, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(WordsServiceTest, AnUnchangedPictureIsScoredAgainWithoutReading) {
    start_counting();
    service.post(key(1), job(1, "defeat"));
    ASSERT_TRUE(eventually([&] { return service.stored_result(key(1)).has_value(); }));
    EXPECT_LT(service.stored_result(key(1))->score, 1.0f);
    service.post(key(1), job(1, "Victory"));
    ASSERT_TRUE(eventually([&] { return service.stored_result(key(1))->score == 1.0f; }));
    worker = NamedThread();
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(WordsServiceTest, AnEngineThatCannotBeMadeGivesEveryKeyItsError) {
    start([]() -> std::expected<std::unique_ptr<WordsReading>, WordsError> {
        return std::unexpected(WordsError{WordsErrorKind::needs_tesseract, {}});
    });
    service.post(key(1), job(1, "x"));
    service.post(key(2), job(1, "x"));
    ASSERT_TRUE(eventually([&] { return service.stored_result(key(2)).has_value(); }));
    for (uint8_t k : {1, 2}) {
        EXPECT_EQ(service.stored_result(key(k))->error,
                  "reading words on screen needs Tesseract on Linux (install the tesseract-ocr "
                  "package)");
    }
    service.forget(key(1));
    EXPECT_FALSE(service.stored_result(key(1)));
}

}  // namespace
}  // namespace tandra::words
