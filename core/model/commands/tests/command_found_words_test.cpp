// What a refused command body says of the value it found: a float in plain decimal however large
// or small, and a NUL in a text as \0, read from text or from a parsed value alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "tests/command_cases.h"

namespace tandra {
namespace {

using command_cases::with_ids;

TEST(CommandFoundWords, FloatsArePlainDecimalAndNulIsBackslashZero) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"move_scene","scene":"@1","to_index":1e20})",
         "invalid type: floating point `100000000000000000000.0`, expected usize at line 1 "
         "column 83"},
        {R"({"cmd":"move_scene","scene":"@1","to_index":18446744073709551616})",
         "invalid type: floating point `18446744073709552000.0`, expected usize at line 1 "
         "column 99"},
        {R"({"cmd":"move_scene","scene":"@1","to_index":-2.5e-7})",
         "invalid type: floating point `-0.00000025`, expected usize at line 1 column 86"},
        {R"({"cmd":"set_canvas_fps","canvas":"@1","fps":[1e300,1]})",
         "invalid type: floating point `1" + std::string(300, '0') +
             ".0`, expected u32 at line 1 column 88"},
        {R"({"cmd":"move_scene","scene":"@1","to_index":"a\u0000b"})",
         R"(invalid type: string "a\0b", expected usize at line 1 column 89)"},
        {R"({"cmd":"move_scene","scene":"@1","to_index":"\u0001\t"})",
         R"(invalid type: string "\u{1}\t", expected usize at line 1 column 89)"},
    }));
}

}  // namespace
}  // namespace tandra
