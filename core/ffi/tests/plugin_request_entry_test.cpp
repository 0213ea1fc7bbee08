// core_plugin_request while a core is open: answered by the process's plug-in manager, its
// secrets kept in the plug-in secret store; once the last core has closed, answered plainly
// again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "plugin/requests/plugin_requests.h"
#include "secrets/process_secret_store.h"

namespace tandra {
namespace {

const bool plugin_secrets_in_memory = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

using ffi_testing::take;

TEST(PluginRequestWithACore, TheManagerAnswersWhileACoreIsOpenAndThePlainAnswersComeBackAfter) {
    ASSERT_TRUE(plugin_secrets_in_memory);
    {
        ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
        EXPECT_EQ(take(core_plugin_request(R"({"op":"windows"})")), R"({"windows":[]})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"commits"})")), R"({"commits":[]})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"perf"})")), R"({"plugins":[]})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"LIST"})")),
                  R"({"error":"unknown request \"LIST\""})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"press","source":"s","key":"go"})")),
                  R"({"error":"that layer's plugin isn't running"})");
        const std::string set = take(core_plugin_request(
            R"({"op":"secret_set","type_id":"plugin.acme.cards/card","value":"s3cret"})"));
        auto answer = json::parse_json_value(set);
        ASSERT_TRUE(answer && answer->find("handle")) << set;
        const std::string handle = *answer->find("handle")->if_string();
        EXPECT_EQ(handle.size(), 36u) << set;
        EXPECT_EQ(plugin::requests::read_plugin_secret(plugin_secret_store(), "acme.cards", handle),
                  "s3cret");
        EXPECT_EQ(take(core_plugin_request(
                      (R"({"op":"secret_saved","type_id":"plugin.acme.cards/card","handle":")" +
                       handle + R"("})")
                          .c_str())),
                  R"({"saved":true})");
    }
    EXPECT_EQ(take(core_plugin_request(R"({"op":"windows"})")), "[]");
}

}  // namespace
}  // namespace tandra
