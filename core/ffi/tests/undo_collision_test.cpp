// An undo that would bring back a name or an id another sender has taken since is refused: the
// collection stays as it is, saving keeps working and the file still opens.

#include <gtest/gtest.h>

#include <string>

#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr const char* show = "0192f3a0-7a5e-7000-8000-0000000000a1";
constexpr const char* cam = "0192f3a0-7a5e-7000-8000-0000000000a2";
constexpr const char* other = "0192f3a0-7a5e-7000-8000-0000000000a3";

// An automation's edit, which leaves no undo step of its own.
std::string automation_transaction(const std::string& label, const std::string& commands) {
    return R"({"label":")" + label +
           R"(","origin":{"kind":"automation","rule":"0192f3a0-7a5e-7000-8000-0000000000b1"},"commands":[)" +
           commands + "]}";
}

std::string create_source(const std::string& id, const std::string& name) {
    return R"({"cmd":"create_source","id":")" + id + R"(","type_id":"tandra.text","name":")" +
           name + R"("})";
}

std::string transact(TandraCore* core, const std::string& transaction) {
    return take(core_apply_transaction(core, transaction.c_str()));
}

// The state answer without the moment it was made, which differs between two answers.
std::string state_of(TandraCore* core) {
    std::string state = take(core_state(core));
    const std::string key = R"("saved_at":")";
    const size_t at = state.find(key);
    if (at != std::string::npos) {
        const size_t end = state.find('"', at + key.size());
        state.erase(at, end + 2 - at);  // with its closing quote and the comma after it
    }
    return state;
}

bool committed(const std::string& answer) {
    return answer.find(R"("result":"committed")") != std::string::npos;
}

struct Case {
    const char* what;
    std::string edit;       // the front end's undoable edit, after setting up the scene
    std::string clash;      // what an automation does before the undo
    std::string refusal;    // the error tag the undo answers
    std::string unclash;    // an edit that frees the name or id again
};

TEST(UndoCollision, AnUndoThatWouldRepeatANameOrIdIsRefusedAndSavingGoesOn) {
    const Case cases[] = {
        {"a rename undone onto a name taken since",
         R"({"cmd":"rename","id":")" + std::string(show) + R"(","name":"Studio"})",
         create_source(other, "Show"), "name_taken",
         R"({"cmd":"rename","id":")" + std::string(other) + R"(","name":"Show 2"})"},
        {"a deletion undone onto a name taken since",
         R"({"cmd":"delete_node","id":")" + std::string(cam) + R"("})",
         create_source(other, "cam"), "name_taken",
         R"({"cmd":"delete_node","id":")" + std::string(other) + R"("})"},
        {"a deletion undone onto an id taken since",
         R"({"cmd":"delete_node","id":")" + std::string(cam) + R"("})",
         R"({"cmd":"create_scene","id":")" + std::string(cam) + R"(","name":"Other"})", "duplicate_id",
         R"({"cmd":"delete_node","id":")" + std::string(cam) + R"("})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        {
            CoreHandle core(core_open(folder.path().c_str(), nullptr));
            ASSERT_NE(core, nullptr);
            ASSERT_TRUE(committed(transact(
                core.get(), ui_transaction("Set up", create_scene(show, "Show") + "," +
                                                         create_source(cam, "Cam")))));
            ASSERT_TRUE(committed(transact(core.get(), ui_transaction("Edit", c.edit))));
            ASSERT_TRUE(committed(transact(core.get(), automation_transaction("Clash", c.clash))));
            const std::string before = state_of(core.get());
            const std::string labels = take(core_undo_labels(core.get()));

            const std::string undo = take(core_undo(core.get()));
            EXPECT_NE(undo.find(R"("result":"rejected")"), std::string::npos) << undo;
            EXPECT_NE(undo.find(R"("error":")" + c.refusal + "\""), std::string::npos) << undo;
            EXPECT_EQ(state_of(core.get()), before);
            EXPECT_EQ(take(core_undo_labels(core.get())), labels);
            EXPECT_EQ(core_save_now(core.get(), 5000), 1);

            // The step was kept: once the clash is gone it undoes.
            ASSERT_TRUE(committed(transact(core.get(), automation_transaction("Unclash", c.unclash))));
            EXPECT_TRUE(committed(take(core_undo(core.get()))));
            EXPECT_EQ(core_save_now(core.get(), 5000), 1);
        }
        char* error = nullptr;
        CoreHandle reopened(core_open(folder.path().c_str(), &error));
        EXPECT_NE(reopened, nullptr) << take(error);
    }
}

}  // namespace
}  // namespace tandra
