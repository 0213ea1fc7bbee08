#include "clock/renderer/transitions_report.h"

#include <gtest/gtest.h>

#include <limits>

#include "json/write.h"

namespace tandra {
namespace {

TEST(TransitionsReport, TheRunningTransitionsWithTheirIdsAsTextsAndTheNote) {
    clock::ClockShared shared;
    EXPECT_EQ(json::to_compact_text(transitions_report(shared)),
              R"({"error":null,"transitions":[]})");
    {
        auto stored = shared.transitions.strict();
        stored->running = {
            {"Fade", "fade", Uuid{{1}}, Uuid{{2}}, Uuid{{3}}, 0.25, 300},
            {"Luma", "luma_wipe", Uuid{{4}}, Uuid{}, Uuid{{5}},
             std::numeric_limits<double>::quiet_NaN(), 0},
        };
        stored->note = "the stinger's clip could not be read";
    }
    EXPECT_EQ(json::to_compact_text(transitions_report(shared)),
              R"({"error":"the stinger's clip could not be read","transitions":[)"
              R"({"canvas":"01000000-0000-0000-0000-000000000000","duration_ms":300.0,)"
              R"("from":"02000000-0000-0000-0000-000000000000","name":"Fade","progress":0.25,)"
              R"("to":"03000000-0000-0000-0000-000000000000","type":"fade"},)"
              R"({"canvas":"04000000-0000-0000-0000-000000000000","duration_ms":0.0,)"
              R"("from":"00000000-0000-0000-0000-000000000000","name":"Luma","progress":null,)"
              R"("to":"05000000-0000-0000-0000-000000000000","type":"luma_wipe"}]})");
}

}  // namespace
}  // namespace tandra
