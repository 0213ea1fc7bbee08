#pragma once
// A small collection built through the C interface for the tests of the read-only queries: the
// new collection's own scene, and the ids of its main canvas and that scene, read back from the
// state.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "tests/c_interface_support.h"

namespace tandra::ffi_testing {

inline std::string transact(const CoreHandle& core, const std::string& tx) {
    return take(core_apply_transaction(core.get(), tx.c_str()));
}

inline void commit(const CoreHandle& core, const std::string& commands) {
    const std::string answer = transact(core, ui_transaction("set up", commands));
    ASSERT_NE(answer.find(R"("result":"committed")"), std::string::npos) << answer;
}

// The id of the first element of the collection's member `list` ("canvases", "scenes").
inline std::string first_id(const CoreHandle& core, const char* list) {
    auto state = json::parse_json_value(take(core_state(core.get())));
    EXPECT_TRUE(state.has_value());
    const json::Value* records = state->find("collection")->find(list);
    const std::string* id = (*records->if_array())[0].find("id")->if_string();
    return *id;
}

inline std::string source_item(const std::string& id, const std::string& source) {
    return R"({"id":")" + id + R"(","scene_item_id":1,"content":{"kind":"source","source":")" +
           source +
           R"("},"label":null,"visible":true,"locked":false,"placement":{"kind":"full_canvas"},)"
           R"("crop":{"left":0,"top":0,"right":0,"bottom":0},"blend":"normal","pin_top":false})";
}

inline std::string scene_item(const std::string& id, const std::string& scene) {
    return R"({"id":")" + id + R"(","scene_item_id":2,"content":{"kind":"scene","scene":")" +
           scene +
           R"("},"label":null,"visible":true,"locked":false,"placement":{"kind":"full_canvas"},)"
           R"("crop":{"left":0,"top":0,"right":0,"bottom":0},"blend":"normal","pin_top":false})";
}

inline std::string add_item(const std::string& scene, const std::string& canvas,
                            const std::string& item) {
    return R"({"cmd":"add_item","scene":")" + scene + R"(","canvas":")" + canvas +
           R"(","item":)" + item + "}";
}

inline std::string create_source(const std::string& id, const std::string& type_id,
                                 const std::string& name) {
    return R"({"cmd":"create_source","id":")" + id + R"(","type_id":")" + type_id +
           R"(","name":")" + name + R"("})";
}

}  // namespace tandra::ffi_testing
