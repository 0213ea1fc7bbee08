// A detector's latest outcome as the status the studio reads: each watch's state word, its score
// only once one was made, its words, its pause, and the pass's error as the problem.

#include <gtest/gtest.h>

#include "automation/triggers/engine_link/detector_status_board.h"

namespace tandra {
namespace {

TEST(DetectorStatusBoard, EachWatchReadsAsTheStatusOfItsSource) {
    const Uuid detector = parse_uuid_opt("7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e31").value();
    const Uuid a = parse_uuid_opt("7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e32").value();
    const Uuid b = parse_uuid_opt("7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e33").value();
    const Uuid c = parse_uuid_opt("7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e34").value();
    detect::DetectorOutcome outcome;
    outcome.detector = detector;
    outcome.error = "the reference picture is missing";
    detect::WatchResult seen;
    seen.source = a;
    seen.role = "left";
    seen.has_score = true;
    seen.score = 0.876f;
    seen.state = detect::WatchState::on;
    detect::WatchResult gone;
    gone.source = b;
    gone.read = "GAME OVER";
    gone.state = detect::WatchState::off;
    gone.score = 0.5f;  // no score made: not reported
    detect::WatchResult paused;
    paused.source = c;
    paused.paused = true;
    outcome.watches = {seen, gone, paused};

    const DetectorStatus status = detector_status_of(outcome);
    EXPECT_EQ(status.detector, detector);
    EXPECT_EQ(status.problem, "the reference picture is missing");
    ASSERT_EQ(status.sources.size(), 3u);
    EXPECT_EQ(status.sources[0], (DetectorSourceStatus{a, "left", SourcePresence::appeared, 0.876f,
                                                       std::nullopt, false}));
    EXPECT_EQ(status.sources[1], (DetectorSourceStatus{b, std::nullopt, SourcePresence::gone,
                                                       std::nullopt, "GAME OVER", false}));
    EXPECT_EQ(status.sources[2], (DetectorSourceStatus{c, std::nullopt, SourcePresence::unknown,
                                                       std::nullopt, std::nullopt, true}));
    // As the detectors panel reads it: the score a number or null, "read" and "paused" only
    // when there is something to say.
    EXPECT_EQ(detector_statuses_text({status}).value(),
              R"([{"detector":"7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e31","sources":[{"source":"7a1c)"
              R"(7a52-0d7e-4c1b-9a55-1b2f3c4d5e32","role":"left","state":"appeared","score":0.876},)"
              R"({"source":"7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e33","role":null,"state":"gone",)"
              R"("score":null,"read":"GAME OVER"},{"source":"7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e34",)"
              R"("role":null,"state":"unknown","score":null,"paused":true}],)"
              R"("problem":"the reference picture is missing"}])");
}

TEST(DetectorStatusBoard, NothingIsReadWhileNoThreadsArePinned) {
    DetectorStatusBoard board;
    EXPECT_TRUE(board.statuses().empty());
}

}  // namespace
}  // namespace tandra
