#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "render/lettering/text/oversize_notice.h"
#include "render/lettering/text/text_reveal.h"

namespace tandra::render {
namespace {

const Uuid source_id{{3}};

Source text_source(std::string text, std::optional<std::string> reveal, double speed = 24,
                   double delay = 0, bool cursor = false) {
    Source source;
    source.id = source_id;
    source.name = *parse_name("Title");
    source.type_id = "tandra.text";
    source.props.values.insert_or_assign("text", Value(PropertyText{std::move(text)}));
    if (reveal) {
        source.props.values.insert_or_assign("reveal", Value(PropertyEnum{*reveal}));
    }
    source.props.values.insert_or_assign("reveal_speed", Value(speed));
    source.props.values.insert_or_assign("reveal_delay", Value(delay));
    source.props.values.insert_or_assign("reveal_cursor", Value(cursor));
    return source;
}

TextJob job_of(std::string text) {
    TextJob job;
    job.text = std::move(text);
    return job;
}

TEST(TextReveal, ATimedTextTypesInOverItsDurationFromWhatWasShown) {
    ModelState snapshot;
    snapshot.typing.insert_or_assign(source_id, Typing{"hello", 10'000, 2, 1000});
    const Source source = text_source("hello", "words");
    struct Case {
        int64_t now;
        uint32_t progress;
    };
    for (const Case& c : {Case{10'000, 2000}, Case{10'500, 3500}, Case{9'000, 2000}}) {
        TextJob job = apply_text_reveal(snapshot, source, job_of("hello"), std::nullopt, c.now);
        EXPECT_EQ(job.reveal_progress, c.progress) << c.now;
        EXPECT_EQ(job.typing_source, source_id);
        EXPECT_EQ(job.reveal_mode, static_cast<uint8_t>(RevealMode::Words));
        EXPECT_EQ(job.reveal_cursor, RevealCursor::None);
    }
    // Done typing, with no reveal running: the whole text.
    TextJob done = apply_text_reveal(snapshot, source, job_of("hello"), std::nullopt, 11'000);
    EXPECT_EQ(done.reveal_cursor, RevealCursor::WholeText);
    EXPECT_FALSE(done.typing_source);

    // Another text, or no duration: the timed text is not this one's.
    for (const Typing& other : {Typing{"help", 10'000, 2, 1000}, Typing{"hello", 10'000, 2, 0}}) {
        ModelState s;
        s.typing.insert_or_assign(source_id, other);
        EXPECT_FALSE(
            apply_text_reveal(s, source, job_of("hello"), std::nullopt, 10'500).typing_source);
    }
    // Without a valid reveal it still types, as a typewriter without cursor.
    TextJob plain = apply_text_reveal(snapshot, text_source("hello", std::nullopt, 24, 0, true),
                                      job_of("hello"), std::nullopt, 10'500);
    EXPECT_EQ(plain.reveal_progress, 3500u);
    EXPECT_EQ(plain.reveal_mode, 0u);
    EXPECT_EQ(plain.reveal_cursor, RevealCursor::None);
}

TEST(TextReveal, ARevealInProgressFollowsItsSpeedAndDelay) {
    const ModelState snapshot;
    const std::string twenty = "abcdefghijklmnopqrst";
    const Source typewriter = text_source(twenty, "typewriter", 10, 1, true);
    const RevealInProgress started{true, 50'000};
    struct Case {
        int64_t after;
        uint32_t progress;
        RevealCursor cursor;
    };
    for (const Case& c :
         {Case{500, 0, RevealCursor::Shown}, Case{1500, 5000, RevealCursor::Shown},
          Case{2999, 19990, RevealCursor::Shown}, Case{3000, 0, RevealCursor::WholeText}}) {
        TextJob job =
            apply_text_reveal(snapshot, typewriter, job_of(twenty), started, 50'000 + c.after);
        EXPECT_EQ(job.reveal_cursor, c.cursor) << c.after;
        if (c.cursor != RevealCursor::WholeText) {
            EXPECT_EQ(job.reveal_progress, c.progress) << c.after;
        }
    }
    // Fading takes six characters longer: 2.6 s for twenty at ten a second.
    const Source fade = text_source(twenty, "fade", 10, 0);
    EXPECT_EQ(apply_text_reveal(snapshot, fade, job_of(twenty), started, 52'599).reveal_cursor,
              RevealCursor::None);
    EXPECT_EQ(apply_text_reveal(snapshot, fade, job_of(twenty), started, 52'600).reveal_cursor,
              RevealCursor::WholeText);
    // Scramble changes every 60 ms.
    const Source scramble = text_source(twenty, "scramble", 10, 0);
    EXPECT_EQ(apply_text_reveal(snapshot, scramble, job_of(twenty), started, 50'125).scramble_step,
              2u);
    // A source without a reveal shows its whole text.
    EXPECT_EQ(apply_text_reveal(snapshot, text_source(twenty, std::nullopt), job_of(twenty),
                                started, 50'100)
                  .reveal_cursor,
              RevealCursor::WholeText);
    EXPECT_EQ(text_characters("h\xC3\xA9llo"), 5u);
}

// The starts come from clients' commands: at the ends of the range the time since them
// saturates, so a start long past has ended and one far ahead has not begun.
TEST(TextReveal, StartsAtTheEndsOfTheRangeNeitherOverflowNorReveal) {
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const Source words = text_source("hello", "words");
    ModelState long_past;
    long_past.typing.insert_or_assign(source_id, Typing{"hello", lowest, 2, 1000});
    EXPECT_EQ(
        apply_text_reveal(long_past, words, job_of("hello"), std::nullopt, 10'000).reveal_cursor,
        RevealCursor::WholeText);
    ModelState far_ahead;
    far_ahead.typing.insert_or_assign(source_id, Typing{"hello", highest, 2, 1000});
    const TextJob waiting =
        apply_text_reveal(far_ahead, words, job_of("hello"), std::nullopt, -10'000);
    EXPECT_EQ(waiting.typing_source, source_id);
    EXPECT_EQ(waiting.reveal_progress, 2000u);

    const ModelState none;
    const Source typewriter = text_source("hello", "typewriter", 10, 0);
    EXPECT_EQ(
        apply_text_reveal(none, typewriter, job_of("hello"), RevealInProgress{true, lowest}, 10'000)
            .reveal_cursor,
        RevealCursor::WholeText);
    const TextJob not_begun = apply_text_reveal(none, typewriter, job_of("hello"),
                                                RevealInProgress{true, highest}, -10'000);
    EXPECT_NE(not_begun.reveal_cursor, RevealCursor::WholeText);
    EXPECT_EQ(not_begun.reveal_progress, 0u);
}

TEST(TextReveal, TheFramePassRestartsARevealAsItsSettingsSayAndEndsItWithTheDraw) {
    struct Case {
        std::optional<std::string> reveal_on;
        RevealTrigger trigger;
    };
    for (const Case& c :
         {Case{"show", RevealTrigger::Show}, Case{"change", RevealTrigger::Change},
          Case{"both", RevealTrigger::Either}, Case{std::nullopt, RevealTrigger::Either}}) {
        Source source = text_source("abc", "words", 10, 1);
        if (c.reveal_on) {
            source.props.values.insert_or_assign("reveal_on", Value(PropertyEnum{*c.reveal_on}));
        }
        const std::optional<TextRevealRule> rule = text_reveal_rule(source);
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->trigger, c.trigger);
        // Three characters at ten a second after a second's delay: 1300 ms, as the draw counts.
        EXPECT_FALSE(rule->complete(3, 1299));
        EXPECT_TRUE(rule->complete(3, 1300));
    }
    EXPECT_FALSE(text_reveal_rule(text_source("abc", std::nullopt)));
    EXPECT_FALSE(text_reveal_rule(text_source("abc", "sideways")));

    // The reveal counts only for the text it was started for.
    FrameTiming timing;
    timing.text_reveals[source_id] = {"abc", true, 700};
    EXPECT_EQ(reveal_in_progress(timing, source_id, "abc")->start_ms, 700);
    EXPECT_FALSE(reveal_in_progress(timing, source_id, "abcd"));
    EXPECT_FALSE(reveal_in_progress(timing, Uuid{{99}}, "abc"));
}

TEST(TextLayerOversize, ATooLargeTextLayerIsToldOncePerSource) {
    std::set<Uuid> warned;
    auto line =
        text_layer_oversize_line(warned, source_id, "Title", {3000, 500}, {2048, 341}, 2048);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "graphics: the text layer \"Title\" is 3000 x 500 pixels, bigger than this graphics "
              "card's largest picture (2048 x 2048); it's drawn at 68% detail in the same place "
              "and size, a little softer (a smaller font size or shorter lines keep it sharp)\n");
    EXPECT_FALSE(
        text_layer_oversize_line(warned, source_id, "Title", {3000, 500}, {2048, 341}, 2048));
    warned.erase(source_id);  // the source left and came back
    auto unnamed = text_layer_oversize_line(warned, source_id, "", {3000, 500}, {2048, 341}, 2048);
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(unnamed->starts_with("graphics: the text layer \"\" is 3000 x 500"));
}

}  // namespace
}  // namespace tandra::render
