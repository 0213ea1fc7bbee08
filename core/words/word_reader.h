#pragma once
// Reads the words on a prepared picture with the Tesseract engine, loaded when the first reader
// is made, so that a machine without it gets a plain "needs Tesseract" instead of a missing
// library at start-up. A reader belongs to the thread that made it (the word detectors' worker).

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "words/word_picture.h"

namespace tandra::words {

enum class WordsErrorKind : uint8_t { needs_tesseract, no_language, other };

struct WordsError {
    WordsErrorKind kind = WordsErrorKind::other;
    std::string text;  // what went wrong, for `other`

    // The text detectors show.
    std::string display() const;
    friend bool operator==(const WordsError&, const WordsError&) = default;
};

class WordReader {
  public:
    struct Engine;
    explicit WordReader(std::unique_ptr<Engine> engine);
    WordReader(WordReader&&) noexcept;
    WordReader& operator=(WordReader&&) noexcept;
    ~WordReader();

    Engine& engine() { return *engine_; }

  private:
    std::unique_ptr<Engine> engine_;
};

// How long one reading may take, and a flag that ends it early (the detector stopping).
struct ReadLimits {
    uint32_t deadline_ms = 10000;
    const std::atomic<bool>* stop = nullptr;
};

// The language model comes from TESSDATA_PREFIX when set, else Tesseract's own folder.
std::expected<WordReader, WordsError> make_word_reader();
// One reading of a blank picture, so that the first real one is not the slow one.
void warm_up_word_reader(WordReader& reader);
// The lines read, top to bottom, joined by "\n" (blank lines and trailing spaces dropped); the
// empty text when nothing was recognised.
std::expected<std::string, WordsError> read_words(WordReader& reader, const WordPicture& picture,
                                                  const ReadLimits& limits = {});
// The longest picture side handed to the reader.
uint32_t max_word_picture_side();

// Which engine reads words here, as the C interface names it: 2 when the Tesseract reader and
// its English model load, 0 when they do not (1, the Windows system's own, never on Linux).
// Loads a reader each call.
int32_t words_engine_code();

}  // namespace tandra::words
