#include "words/words_service.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "base/saturate.h"
#include "base/siphash13.h"
#include "words/word_matching.h"

namespace tandra::words {

namespace {

constexpr int64_t reading_gap_ms = 750;
constexpr int64_t longest_sleep_ms = 200;

class TesseractReading final : public WordsReading {
  public:
    explicit TesseractReading(WordReader reader) : reader_(std::move(reader)) {}
    uint32_t max_side() override { return max_word_picture_side(); }
    std::expected<std::string, WordsError> read(const WordPicture& picture,
                                                const ReadLimits& limits) override {
        return read_words(reader_, picture, limits);
    }
    WordReader& reader() { return reader_; }

  private:
    WordReader reader_;
};

}  // namespace

WordsReadingMaker tesseract_reading() {
    return []() -> std::expected<std::unique_ptr<WordsReading>, WordsError> {
        std::expected<WordReader, WordsError> reader = make_word_reader();
        if (!reader) {
            return std::unexpected(reader.error());
        }
        auto reading = std::make_unique<TesseractReading>(std::move(*reader));
        warm_up_word_reader(reading->reader());
        return reading;
    };
}

int64_t now_unix_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return std::max<int64_t>(ms, 0);
}

uint64_t word_picture_hash(const WordPicture& picture) {
    std::vector<uint8_t> bytes;
    bytes.reserve(16 + picture.pixels.size());
    auto put = [&bytes](uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    put(picture.width, 4);
    put(picture.height, 4);
    put(picture.pixels.size(), 8);
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return siphash13(bytes);
}

void WordsService::post(const WordsKey& key, WordsJob job) {
    {
        auto jobs = jobs_.strict();
        (*jobs)[key] = std::move(job);
    }
    {
        std::lock_guard lock(wake_lock_);
        ++wake_;
    }
    wake_cv_.notify_one();
}

std::optional<WordsResult> WordsService::fresh_result(const WordsKey& key, int64_t now) const {
    auto results = results_.strict();
    auto found = results->find(key);
    if (found == results->end()) {
        return std::nullopt;
    }
    return words_result_fresh(found->second, now) ? std::optional(found->second) : std::nullopt;
}

bool words_result_fresh(const WordsResult& result, int64_t now) {
    const int64_t d = result.duration;
    const int64_t window = std::max<int64_t>(
        2500, saturating_add(saturating_add(d, std::max<int64_t>(d, reading_gap_ms)), 500));
    return saturating_sub(now, result.finished_at) < window;
}

std::optional<WordsResult> WordsService::stored_result(const WordsKey& key) const {
    auto results = results_.strict();
    auto found = results->find(key);
    return found == results->end() ? std::nullopt : std::optional(found->second);
}

void WordsService::forget(const WordsKey& key) {
    jobs_.strict()->erase(key);
    results_.strict()->erase(key);
    schedule_.strict()->erase(key);
}

std::optional<WordsService::Chosen> WordsService::take_due_job(int64_t now, int64_t& sleep_ms) {
    auto jobs = jobs_.strict();
    std::optional<std::pair<int64_t, WordsKey>> first;  // (due, key); never read: lowest
    {
        auto schedule = schedule_.strict();
        for (const auto& [key, job] : *jobs) {
            auto s = schedule->find(key);
            const int64_t due = s == schedule->end() ? std::numeric_limits<int64_t>::min() : s->second.due;
            if (!first || std::pair(due, key) < *first) {
                first = std::pair(due, key);
            }
        }
    }
    if (first && now >= first->first) {
        auto taken = jobs->extract(first->second);
        return Chosen{taken.key(), std::move(taken.mapped())};
    }
    sleep_ms = first ? std::clamp<int64_t>(saturating_sub(first->first, now), 1, longest_sleep_ms)
                     : longest_sleep_ms;
    return std::nullopt;
}

void WordsService::sleep_for_wake(uint32_t seen, int64_t ms, const std::stop_token& stop) {
    std::unique_lock lock(wake_lock_);
    wake_cv_.wait_for(lock, stop, std::chrono::milliseconds(ms), [&] { return wake_ != seen; });
}

void WordsService::process(const Chosen& chosen, WordsReading* reading,
                           const std::optional<WordsError>& broken, const ReadLimits& limits) {
    const WordsKey& key = chosen.key;
    const WordsJob& job = chosen.job;
    const int64_t start = now_unix_ms();
    if (!reading) {
        (*results_.strict())[key] = WordsResult{{}, broken->display(), start, 0, 0};
        (*schedule_.strict())[key] = WordsSchedule{start + reading_gap_ms, std::nullopt};
        return;
    }
    const uint32_t largest = reading->max_side() == 0 ? 2600 : reading->max_side();
    if (!job.frame.pixels) {
        return;
    }
    std::optional<TextColourKey> colour;
    if (job.text_color) {
        colour = TextColourKey{(*job.text_color)[0], (*job.text_color)[1], (*job.text_color)[2]};
    }
    const std::optional<WordPicture> picture =
        prepare_word_picture(*job.frame.pixels, job.frame.width, job.frame.height, job.frame.bgra,
                             job.region, colour, job.color_tolerance, largest);
    if (!picture) {
        return;
    }
    const uint64_t hash = word_picture_hash(*picture);
    std::optional<uint64_t> known;
    {
        auto schedule = schedule_.strict();
        if (auto s = schedule->find(key); s != schedule->end()) {
            known = s->second.picture_hash;
        }
    }
    if (known == hash) {
        // The same crop: the old reading scored against what is asked for now.
        bool rescored = false;
        {
            auto results = results_.strict();
            if (auto r = results->find(key); r != results->end() && !r->second.error) {
                r->second.score = score_words(job.text, job.mode, r->second.text);
                r->second.finished_at = now_unix_ms();
                rescored = true;
            }
        }
        if (rescored) {
            (*schedule_.strict())[key] = WordsSchedule{start + reading_gap_ms, hash};
            return;
        }
    }
    std::expected<std::string, WordsError> read = reading->read(*picture, limits);
    const int64_t end = now_unix_ms();
    WordsResult result;
    if (read) {
        result.text = std::move(*read);
        result.score = score_words(job.text, job.mode, result.text);
    } else {
        result.error = read.error().display();
    }
    result.finished_at = end;
    result.duration = end - start;
    const bool succeeded = !result.error;
    (*results_.strict())[key] = std::move(result);
    (*schedule_.strict())[key] = WordsSchedule{std::max(start + reading_gap_ms, end + (end - start)),
                                               succeeded ? std::optional(hash) : std::nullopt};
}

void WordsService::run_worker(std::stop_token stop, const WordsReadingMaker& make_reading) {
    std::unique_ptr<WordsReading> reading;
    std::optional<WordsError> broken;
    if (std::expected<std::unique_ptr<WordsReading>, WordsError> made = make_reading()) {
        reading = std::move(*made);
    } else {
        broken = made.error();
    }
    // A stop also ends a reading in progress.
    std::atomic<bool> stopping{false};
    std::stop_callback on_stop(stop, [&stopping] { stopping = true; });
    const ReadLimits limits{10000, &stopping};
    while (!stop.stop_requested()) {
        uint32_t seen = 0;
        {
            std::lock_guard lock(wake_lock_);
            seen = wake_;
        }
        int64_t sleep_ms = longest_sleep_ms;
        if (std::optional<Chosen> chosen = take_due_job(now_unix_ms(), sleep_ms)) {
            process(*chosen, reading.get(), broken, limits);
            continue;
        }
        sleep_for_wake(seen, sleep_ms, stop);
    }
}

}  // namespace tandra::words
