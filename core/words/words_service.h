#pragma once
// Reading words on screen is far slower than a detector pass, so detectors never read: each pass
// posts the newest request of every (detector, words reference, source) and takes whatever result
// is fresh, while one worker, "tandra-words", reads the requests in turn with the OCR engine, at
// most every 750 ms a request, and skips the reading when the cropped picture is unchanged.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/named_lock.h"
#include "base/uuid.h"
#include "model/records/values/persisted_enums.h"
#include "words/word_picture.h"
#include "words/word_reader.h"

namespace tandra::words {

struct WordsKey {
    Uuid detector;
    uint64_t reference = 0;  // position in the detector's reference list
    Uuid source;
    friend auto operator<=>(const WordsKey&, const WordsKey&) = default;
};

// A frame as the detectors hold it: shared pixels, four bytes a pixel.
struct WordsFrame {
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    bool bgra = false;
};

struct WordsJob {
    WordsFrame frame;
    WordRegion region;
    std::string text;
    WordsMode mode = WordsMode::contains;
    std::optional<std::array<uint8_t, 3>> text_color;
    float color_tolerance = 0;
};

struct WordsResult {
    std::string text;
    std::optional<std::string> error;
    int64_t finished_at = 0;  // ms since 1970
    int64_t duration = 0;     // ms
    float score = 0;
};

struct WordsSchedule {
    int64_t due = 0;
    std::optional<uint64_t> picture_hash;
};

// What the worker reads with: the Tesseract reader in the product, a stand-in in tests.
class WordsReading {
  public:
    virtual ~WordsReading() = default;
    virtual uint32_t max_side() = 0;
    virtual std::expected<std::string, WordsError> read(const WordPicture& picture,
                                                        const ReadLimits& limits) = 0;
};
using WordsReadingMaker = std::function<std::expected<std::unique_ptr<WordsReading>, WordsError>()>;
// make_word_reader and a warm-up, read_words, max_word_picture_side.
WordsReadingMaker tesseract_reading();

// Shared by the detector passes and the worker. The three tables each have their own lock (all
// named "words"); the worker may take `schedule` while holding `jobs`, never the other way, and
// `results` is never held with another.
class WordsService {
  public:
    void post(const WordsKey& key, WordsJob job);
    // A copy of the key's result while it is fresh: for max(2500, duration + max(duration, 750)
    // + 500) ms after it was finished.
    std::optional<WordsResult> fresh_result(const WordsKey& key, int64_t now) const;
    // The key's result whatever its age.
    std::optional<WordsResult> stored_result(const WordsKey& key) const;
    // Removes the key's job, result and schedule (a paused source).
    void forget(const WordsKey& key);

    // The worker's body: returns within about 200 ms plus one reading of a stop.
    void run_worker(std::stop_token stop, const WordsReadingMaker& make_reading);

  private:
    struct Chosen {
        WordsKey key;
        WordsJob job;
    };
    // The job due first (never-read keys before any), taken when due; else how long to sleep.
    std::optional<Chosen> take_due_job(int64_t now, int64_t& sleep_ms);
    void process(const Chosen& chosen, WordsReading* reading, const std::optional<WordsError>& broken,
                 const ReadLimits& limits);
    void sleep_for_wake(uint32_t seen, int64_t ms, const std::stop_token& stop);

    mutable NamedLock<std::map<WordsKey, WordsJob>> jobs_{"words"};
    mutable NamedLock<std::map<WordsKey, WordsResult>> results_{"words"};
    mutable NamedLock<std::map<WordsKey, WordsSchedule>> schedule_{"words"};
    std::mutex wake_lock_;
    std::condition_variable_any wake_cv_;
    uint32_t wake_ = 0;  // under wake_lock_: moves with every post
};

// Whether a result finished at `finished_at` still counts at `now`: for max(2500, duration +
// max(duration, 750) + 500) ms, the sums saturating.
bool words_result_fresh(const WordsResult& result, int64_t now);

// Milliseconds since 1970 from the system clock; 0 before 1970.
int64_t now_unix_ms();

// SipHash-1-3 (keys 0) of a prepared picture's width, height (32-bit little-endian), byte count
// (64-bit little-endian) and bytes.
uint64_t word_picture_hash(const WordPicture& picture);

}  // namespace tandra::words
