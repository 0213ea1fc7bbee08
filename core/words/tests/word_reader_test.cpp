// Reading words with Tesseract from pictures of text drawn by the studio's own text engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/lettering/text_engine/text_images.h"
#include "words/word_matching.h"
#include "words/word_picture.h"
#include "words/word_reader.h"

namespace tandra::words {
namespace {

// The text in black on a white frame, as a detector's capture would hold it.
WordPicture drawn(render::TextEngine& engine, const std::string& text) {
    render::TextSpec spec;
    spec.text = text;
    spec.family = "DejaVu Sans";
    spec.size_tenths = 480;
    const render::TextImage letters = render::rasterize_text(engine, spec);
    const uint32_t margin = 24;
    const uint32_t w = letters.width + 2 * margin;
    const uint32_t h = letters.height + 2 * margin;
    std::vector<uint8_t> frame(size_t{w} * h * 4, 255);
    for (uint32_t y = 0; y < letters.height; ++y) {
        for (uint32_t x = 0; x < letters.width; ++x) {
            const uint8_t coverage = letters.pixels[(size_t{y} * letters.width + x) * 4 + 3];
            uint8_t* p = frame.data() + (size_t{y + margin} * w + x + margin) * 4;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - coverage);
        }
    }
    return *prepare_word_picture(frame, w, h, false, {0, 0, 1, 1}, std::nullopt, 0,
                                 max_word_picture_side());
}

class WordReaderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { engine_ = new render::TextEngine(render::new_text_engine()); }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
    }
    static render::TextEngine* engine_;
};

render::TextEngine* WordReaderTest::engine_ = nullptr;

TEST_F(WordReaderTest, ReadsTheLinesOfAPicture) {
    // The product's deadline is sized for an idle detector; a loaded test machine only needs a
    // bound that a real hang reaches.
    const ReadLimits patient{600000, nullptr};
    auto reader = make_word_reader();
    ASSERT_TRUE(reader) << reader.error().display();
    warm_up_word_reader(*reader);
    const auto one = read_words(*reader, drawn(*engine_, "VICTORY ROYALE"), patient);
    ASSERT_TRUE(one) << one.error().display();
    EXPECT_EQ(score_words("Victory Royale", WordsMode::exact, *one), 1.0f) << *one;
    const auto two = read_words(*reader, drawn(*engine_, "Select car\nPress start"), patient);
    ASSERT_TRUE(two) << two.error().display();
    const size_t line_break = two->find('\n');
    ASSERT_NE(line_break, std::string::npos) << *two;
    EXPECT_GT(score_words("select car", WordsMode::exact, two->substr(0, line_break)), 0.85f) << *two;
    EXPECT_GT(score_words("press start", WordsMode::exact, two->substr(line_break + 1)), 0.85f) << *two;
    // Nothing to read is the empty text, not an error.
    const WordPicture white{std::vector<uint8_t>(320 * 300 * 4, 0xff), 320, 300};
    EXPECT_EQ(read_words(*reader, white, patient), std::string());
}

TEST_F(WordReaderTest, AStoppedReadingSaysSo) {
    auto reader = make_word_reader();
    ASSERT_TRUE(reader) << reader.error().display();
    std::atomic<bool> stop{true};
    const auto stopped = read_words(*reader, drawn(*engine_, "GAME OVER"), {10000, &stop});
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().display(), "couldn't read the words: the reading was stopped");
}

TEST(WordReader, AMissingLanguageModelIsNoLanguage) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("tandra-no-tessdata-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    const char* before = std::getenv("TESSDATA_PREFIX");
    const std::string kept = before ? before : "";
    setenv("TESSDATA_PREFIX", empty.c_str(), 1);
    auto reader = make_word_reader();
    if (before) {
        setenv("TESSDATA_PREFIX", kept.c_str(), 1);
    } else {
        unsetenv("TESSDATA_PREFIX");
    }
    std::filesystem::remove_all(empty);
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error().kind, WordsErrorKind::no_language);
    EXPECT_EQ(reader.error().display(),
              "no OCR language is installed (add one in the system's language settings)");
    EXPECT_EQ((WordsError{WordsErrorKind::needs_tesseract, {}}).display(),
              "reading words on screen needs Tesseract on Linux (install the tesseract-ocr package)");
}

}  // namespace
}  // namespace tandra::words
