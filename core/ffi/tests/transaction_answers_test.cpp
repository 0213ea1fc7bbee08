// Transactions, undo and redo through the C interface: the exact answers, member order included.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/commands/command_tags.h"
#include "ffi/tandra_core.h"
#include "json/record.h"
#include "json/record_described.h"
#include "json/record_words.h"
#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr const char* scene_a = "0192f3a0-7a5e-7000-8000-00000000000a";
constexpr const char* scene_b = "0192f3a0-7a5e-7000-8000-00000000000b";
constexpr const char* nobody = "0192f3a0-7a5e-7000-8000-0000000000ff";

std::string transact(const CoreHandle& core, const std::string& tx) {
    return take(core_apply_transaction(core.get(), tx.c_str()));
}

std::string delete_command(const std::string& id) {
    return R"({"cmd":"delete_node","id":")" + id + R"("})";
}

std::string rename_command(const std::string& id, const std::string& name) {
    return R"({"cmd":"rename","id":")" + id + R"(","name":")" + name + R"("})";
}

TEST(CoreTransactions, RefusedRequestsAnswerTheirErrorAndChangeNothing) {
    CoreHandle core = open_in_memory();
    struct Case {
        const char* tx;
        std::string answer;
    };
    const Case cases[] = {
        {nullptr, R"({"error":"tx_json is not UTF-8"})"},
        {"{\"label\":\"\xff\"}", R"({"error":"tx_json is not UTF-8"})"},
        {"{", R"({"error":"bad transaction: EOF while parsing an object at line 1 column 1"})"},
        {R"({"label":"x","origin":{"kind":"ui"},"commands":[]} x)",
         R"({"error":"bad transaction: trailing characters at line 1 column 52"})"},
        {R"({"origin":{"kind":"ui"},"commands":[]})",
         R"({"error":"bad transaction: missing field `label` at line 1 column 38"})"},
        {R"({"label":"x","origin":{"kind":"robot"},"commands":[]})",
         "{\"error\":\"bad transaction: unknown variant `robot`, expected one of `ui`, `api`, "
         "`automation`, `plugin`, `import`, `system`, `ui_import` at line 1 column 37\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx == nullptr ? "null" : c.tx);
        EXPECT_EQ(take(core_apply_transaction(core.get(), c.tx)), c.answer);
    }
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":null})");
}

// The model reads a growing set of commands; every one it reads must be reachable by its word,
// and a word of the protocol it cannot read yet is refused as such, not taken for a typo.
// The word table and the model's command variant name the same commands, so no word of the
// protocol meets the "not yet readable" refusal.
TEST(CoreTransactions, TheWordTableAndTheCommandVariantNameTheSameCommands) {
    for (std::string_view word : json::variant_words<Command>) {
        EXPECT_TRUE(command_tag_index(word).has_value()) << word;
    }
    for (std::string_view word : command_tags()) {
        EXPECT_TRUE(json::find_word(json::variant_words<Command>, word).has_value()) << word;
    }
}

std::string unknown_command_answer(std::string_view word, int column) {
    std::string expected = "{\"error\":\"bad transaction: unknown variant `" + std::string(word) +
                           "`, expected one of ";
    for (size_t i = 0; i < command_tags().size(); ++i) {
        expected += (i == 0 ? "`" : ", `") + std::string(command_tags()[i]) + "`";
    }
    return expected + " at line 1 column " + std::to_string(column) + "\"}";
}

TEST(CoreTransactions, AnUnknownCommandWordListsEveryCommandOfTheProtocol) {
    CoreHandle core = open_in_memory();
    std::string answer = transact(core, ui_transaction("x", R"({"cmd":"create_sauce"})"));
    EXPECT_EQ(answer, unknown_command_answer("create_sauce", 69));
    EXPECT_EQ(answer.find("clear_program"), std::string::npos);
}

// A faulty command body refuses the whole transaction with the reader's own words; the position is
// where the command ends, since its body is read once the whole command is known.
TEST(CoreTransactions, AFaultyCommandBodyAnswersTheReadersMessage) {
    CoreHandle core = open_in_memory();
    const std::string id = "0192f3a0-7a5e-7000-8000-0000000000c1";
    struct Case {
        std::string commands;
        std::string message;
    };
    const Case cases[] = {
        {R"({"cmd":"move_scene","scene":")" + id + R"(","to_index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 129"},
        {R"(["set_item_label",")" + id + R"("])",
         "invalid length 1, expected struct variant Command::SetItemLabel with 2 elements at line "
         "1 column 105"},
        {R"({"cmd":"switch_source","source":")" + id + R"(","step":{"to":0}})",
         "invalid type: integer `0`, expected string or map at line 1 column 135"},
        {R"({"cmd":"switch_source","source":")" + id + R"(","step":["index",1,2]})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 140"},
        {R"({"cmd":"restore_canvas_node","canvas":{},"layouts":[[")" + id + R"("]]})",
         "missing field `id` at line 1 column 142"},
        {R"({"cmd":"delete_node","id":"0192f3a0-7a5e-7000-8000-0000000000c"})",
         "UUID parsing failed: invalid group length in group 4: expected 12, found 11 at line 1 "
         "column 112"},
        {R"({"cmd":"add_filter","source":")" + id + R"(","id":")" + id +
             R"(","type_id":"t","name":"F","props":null})",
         "invalid type: unit value, expected struct PropertyBag at line 1 column 198"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        EXPECT_EQ(transact(core, ui_transaction("x", c.commands)),
                  R"({"error":"bad transaction: )" + c.message + R"("})");
    }
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":null})");
}

// The undo of a first program switch is the core's own: a client that sends it meets the
// protocol's words, which do not offer it.
TEST(CoreTransactions, TheUndoOnlyCommandIsNoWordOfTheProtocol) {
    CoreHandle core = open_in_memory();
    const std::string canvas = "00000000-0000-4000-8000-000000000001";
    std::string answer = transact(
        core, ui_transaction("x", R"({"cmd":"clear_program","canvas":")" + canvas + R"("})"));
    EXPECT_EQ(answer, unknown_command_answer("clear_program", 70));
}

// A command read on its own, such as the new source of a layer's replacement, knows the same
// words as one in a transaction.
TEST(CoreTransactions, ACommandReadOutsideATransactionKnowsTheProtocolsWords) {
    CoreHandle core = open_in_memory();
    std::string words;
    for (size_t i = 0; i < command_tags().size(); ++i) {
        words += (i == 0 ? "`" : ", `") + std::string(command_tags()[i]) + "`";
    }
    for (std::string word : {"create_sauce", "clear_program"}) {
        const std::string request = R"({"item":")" + std::string(nobody) +
                                    R"(","create":{"cmd":")" + word + R"(","canvas":")" +
                                    scene_a + R"("}})";
        EXPECT_EQ(take(core_layer_replace_source_plan(core.get(), request.c_str())),
                  R"({"error":"bad new source: unknown variant `)" + word +
                      "`, expected one of " + words + R"("})");
    }
}

TEST(CoreTransactions, AMixerEditNamesItsSettingInAnObjectUnderField) {
    CoreHandle core = open_in_memory();
    const std::string mic = "0192f3a0-7a5e-7000-8000-0000000000c1";
    const std::string add =
        R"({"cmd":"create_source","id":")" + mic +
        R"(","type_id":"tandra.audio_input","name":"Mic","props":{"values":{}}},)"
        R"({"cmd":"add_audio","source":")" +
        mic + R"("})";
    const std::string added = transact(core, ui_transaction("Add", add));
    ASSERT_NE(added.find(R"("result":"committed")"), std::string::npos) << added;
    const auto set_audio = [&](const std::string& field) {
        return R"({"cmd":"set_audio","source":")" + mic + R"(","field":)" + field + "}";
    };

    const std::string mute = set_audio(R"({"field":"muted","value":true})");
    EXPECT_EQ(
        transact(core, ui_transaction("Mute", mute)),
        R"({"events":[{"event":"audio_changed","source":")" + mic +
            R"("},{"event":"committed","label":"Mute","rev":2}],"result":"committed","rev":2})");
    EXPECT_NE(take(core_state(core.get())).find(R"("muted":true)"), std::string::npos);

    // The refusal stands past the command, which is read whole before its members.
    const std::string flat = set_audio(R"("muted","value":true)");
    const std::string tx = ui_transaction("Flat", flat);
    EXPECT_EQ(transact(core, tx),
              R"({"error":"bad transaction: invalid type: string \"muted\", expected )"
              R"(adjacently tagged enum AudioField at line 1 column )" +
                  std::to_string(tx.find(flat) + flat.size()) + R"("})");
}

TEST(CoreTransactions, AnswersCommittedRejectedAndNothingInKeyOrder) {
    CoreHandle core = open_in_memory();
    EXPECT_EQ(transact(core, ui_transaction("Empty", "")), R"({"result":"nothing"})");
    EXPECT_EQ(transact(core, R"(["Empty",{"kind":"ui"},[],null])"), R"({"result":"nothing"})");

    std::string rejected =
        transact(core, ui_transaction("Three", create_scene(scene_a, "A") + "," +
                                                create_scene(scene_b, "B") + "," +
                                                delete_command(nobody)));
    EXPECT_EQ(rejected, std::string(R"({"error":{"detail":")") + nobody +
                            R"(","error":"unknown_node"},"index":2,"message":"no node )" +
                            nobody + R"(","result":"rejected"})");
    EXPECT_NE(take(core_state(core.get())).find(R"("rev":0})"), std::string::npos);

    EXPECT_EQ(transact(core, ui_transaction("Add A", create_scene(scene_a, "A"))),
              std::string(R"({"events":[{"event":"node_created","id":")") + scene_a +
                  R"("},{"event":"committed","label":"Add A","rev":1}],"result":"committed","rev":1})");
    std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("name":"A")"), std::string::npos);
    EXPECT_TRUE(state.ends_with(R"("loaded_from":"new","rev":1})")) << state;
}

TEST(CoreTransactions, UndoAndRedoMoveTheLabelsAndCoalescedEditsUndoAsOne) {
    CoreHandle core = open_in_memory();
    EXPECT_EQ(take(core_undo(core.get())), R"({"result":"nothing"})");
    ASSERT_NE(transact(core, ui_transaction("Add A", create_scene(scene_a, "A"))).find("committed"),
              std::string::npos);
    const std::string drag = R"(,"coalesce":"name-drag")";
    ASSERT_NE(transact(core, ui_transaction("Rename", rename_command(scene_a, "B"), drag))
                  .find("committed"),
              std::string::npos);
    ASSERT_NE(transact(core, ui_transaction("Rename", rename_command(scene_a, "C"), drag))
                  .find("committed"),
              std::string::npos);
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":"Rename"})");

    // Both renames are one step: undoing it gives the name from before the first.
    EXPECT_NE(take(core_undo(core.get())).find(R"("new":"A")"), std::string::npos);
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":"Rename","undo":"Add A"})");
    EXPECT_NE(take(core_redo(core.get())).find(R"("new":"C")"), std::string::npos);
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":"Rename"})");
}

TEST(CoreTransactions, NewIdsAreDistinctTimeOrderedText) {
    auto now_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    int64_t before = now_ms();
    std::string first = take(core_new_id());
    std::string second = take(core_new_id());
    int64_t after = now_ms();
    EXPECT_NE(first, second);
    for (const std::string& id : {first, second}) {
        ASSERT_EQ(id.size(), 36u) << id;
        EXPECT_EQ(id[14], '7') << id;
        std::string hex = id.substr(0, 8) + id.substr(9, 4);
        int64_t ms = std::stoll(hex, nullptr, 16);
        EXPECT_GE(ms, before);
        EXPECT_LE(ms, after);
    }
}

}  // namespace
}  // namespace tandra
