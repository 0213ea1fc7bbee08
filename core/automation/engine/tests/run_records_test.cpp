// The run history and rule costs, as the front end reads them.

#include <gtest/gtest.h>

#include <cmath>

#include "automation/engine/tests/engine_fixture.h"

namespace tandra::testing {
namespace {

TEST(RunRecords, JsonHoldsItsMembersInOrderAndLeavesEmptyListsOut) {
    RunRecord running;
    running.run = 3;
    running.rule = *parse_uuid_opt("00112233-4455-6677-8899-aabbccddeeff");
    running.rule_name = "Intro";
    running.because = "X went on air";
    running.started_ms = 1700000000000;
    EXPECT_EQ(run_records_json({running}),
              R"([{"run":3,"rule":"00112233-4455-6677-8899-aabbccddeeff","rule_name":"Intro",)"
              R"("because":"X went on air","started_ms":1700000000000,"finished_ms":null,)"
              R"("outcome":"running","message":null}])");

    RunRecord done = running;
    done.finished_ms = 1700000001000;
    done.outcome = RunOutcome::failed;
    done.message = "step 1: nope";
    done.steps = {StepRecord{1, 0, 1000, {{"output.path", std::string("/a")}}, RunOutcome::failed,
                             "step 1: nope"}};
    done.only_if = false;
    done.trigger_fields = {{"user", "ana"}};
    done.conditions = {ConditionRecord{"compare", std::nullopt, LogicValue(std::nan("")),
                                       std::nullopt, "a number must be finite"}};
    EXPECT_EQ(run_records_json({done}),
              R"([{"run":3,"rule":"00112233-4455-6677-8899-aabbccddeeff","rule_name":"Intro",)"
              R"("because":"X went on air","started_ms":1700000000000,)"
              R"("finished_ms":1700000001000,"outcome":"failed","message":"step 1: nope",)"
              R"("steps":[{"step":1,"started_ms":0,"finished_ms":1000,)"
              R"("outputs":{"output.path":{"type":"text","value":"/a"}},"outcome":"failed",)"
              R"("message":"step 1: nope"}],"only_if":false,"trigger_fields":{"user":"ana"},)"
              R"("conditions":[{"kind":"compare","value":null,)"
              R"("observed":{"type":"number","value":null},"expected":null,)"
              R"("message":"a number must be finite"}]}])");
    EXPECT_EQ(run_records_json({}), "[]");
}

RunRecord numbered(uint64_t run) {
    RunRecord record;
    record.run = run;
    return record;
}

TEST(RunRecords, TheHistoryReplacesInPlaceAndKeepsTheNewestTwoHundred) {
    Studio studio;
    studio.start();
    EngineState& engine = studio.state();
    for (uint64_t run = 1; run <= 250; ++run) {
        record_run(engine, numbered(run));
    }
    RunRecord again = numbered(100);
    again.because = "again";
    record_run(engine, again);
    std::vector<RunRecord> kept = copy_run_log(engine);
    ASSERT_EQ(kept.size(), run_log_limit);
    EXPECT_EQ(kept.front().run, 51u);
    EXPECT_EQ(kept[49].because, "again");
    record_run(engine, numbered(7));  // pushed out before: it comes back as the newest
    kept = copy_run_log(engine);
    EXPECT_EQ(kept.back().run, 7u);
    EXPECT_EQ(kept.front().run, 52u);
}

TEST(RunRecords, CostsAreTakenLargestFirstAndLeaveTheSamplerEmpty) {
    Studio studio;
    studio.start();
    EngineState& engine = studio.state();
    const Uuid a = new_id();
    const Uuid b = new_id();
    for (double ms : {2.5, 1.0, 0.5}) {
        add_rule_cost(engine, a, "A", ms);
    }
    add_rule_cost(engine, b, "old name", 1.0);
    add_rule_cost(engine, b, "B", 10.0);
    EXPECT_EQ(rule_costs_json(take_rule_costs(engine)),
              R"([{"name":"B","samples":2,"ms":11.0},{"name":"A","samples":3,"ms":4.0}])");
    EXPECT_EQ(rule_costs_json(take_rule_costs(engine)), "[]");
}

}  // namespace
}  // namespace tandra::testing
