#include <gtest/gtest.h>

#include "json/write.h"
#include "import-touchportal/button_report.h"
#include "model/automation/step_flow.h"

namespace tandra::touchportal {
namespace {

Rule drafted(std::string name) {
    Rule rule;
    rule.id.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    rule.name = std::move(name);
    rule.enabled = true;
    rule.trigger = TriggerManual{};
    rule.steps.emplace_back(StepWait{.ms = 500, .max_ms = std::nullopt});
    rule.put_back = false;
    rule.imported_from = "Touch Portal: Main (1-2)";
    return rule;
}

std::string written(const Result<json::Value>& value) {
    return value ? json::to_compact_text(*value) : "error: " + value.error().message;
}

TEST(ButtonReport, AProposalWritesItsSecondFormAndUntickedMarkOnlyWhenItHasThem) {
    ButtonProposal proposal{.button = "Intro", .position = "1-2", .rule = drafted("Intro")};
    proposal.mapped = 2;
    proposal.total = 3;
    const std::string rule = written(json::to_document(proposal.rule));
    EXPECT_EQ(written(button_proposal_to_json(proposal)),
              R"({"button":"Intro","mapped":2,"position":"1-2","rule":)" + rule + R"(,"total":3})");

    proposal.explicit_rule = drafted("Intro (own steps)");
    proposal.unchecked = true;
    const Result<json::Value> both = button_proposal_to_json(proposal);
    ASSERT_TRUE(both) << both.error().message;
    EXPECT_EQ(*both->find("explicit")->find("name")->if_string(), "Intro (own steps)");
    EXPECT_EQ(*both->find("rule")->find("name")->if_string(), "Intro");
    EXPECT_EQ(json::to_compact_text(*both->find("unchecked")), "true");
}

TEST(ButtonReport, ANoteWritesItsButtonKindAndMessage) {
    struct Case {
        NoteKind kind;
        const char* word;
    };
    for (const Case& c : {Case{NoteKind::unmapped, "unmapped"}, Case{NoteKind::skipped, "skipped"},
                          Case{NoteKind::unsupported, "unsupported"},
                          Case{NoteKind::suggestion, "suggestion"}, Case{NoteKind::check, "check"},
                          Case{NoteKind::covered, "covered"}}) {
        const ImportNote note{.button = "Go \"live\"", .message = "no scene \"Intro\"", .kind = c.kind};
        EXPECT_EQ(json::to_compact_text(button_note_to_json(note)),
                  std::string(R"({"button":"Go \"live\"","kind":")") + c.word +
                      R"(","message":"no scene \"Intro\""})");
    }
}

}  // namespace
}  // namespace tandra::touchportal
