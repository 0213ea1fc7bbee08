// The first check of "preset.json" and what the document reader then makes of what it passed.

#include <gtest/gtest.h>

#include "bundle/preset/preset_check.h"
#include "bundle/records/documents/preset_doc.h"
#include "json/text_reader.h"

namespace tandra::bundle {
namespace {

TEST(PresetCheck, RefusesWhatIsNoPresetTooNewOrATransition) {
    const struct {
        const char* document;
        const char* refusal;  // empty: passes
    } cases[] = {
        {R"([1])", "This isn't a Tandra preset."},
        {R"({})", "This isn't a Tandra preset."},
        {R"({"schema":5})", "This isn't a Tandra preset."},
        {R"({"schema":"tandra.Preset"})", "This isn't a Tandra preset."},
        {R"({"schema":"tandra.preset","schema_version":2})",
         "This file was made by a newer version of Tandra Studio (a newer Tandra Studio, file "
         "format 2). Update Studio to open it."},
        {R"({"schema":"tandra.preset","schema_version":4294967297})", ""},
        {R"({"schema":"tandra.preset","schema_version":-1})", ""},
        {R"({"schema":"tandra.preset","schema_version":1.5})", ""},
        {R"({"schema":"tandra.preset","kind":"transition","schema_version":1})",
         "This preset is a transition, which this version of Studio doesn't have yet."},
        {R"({"schema":"tandra.preset","kind":"Transition"})", ""},
        {R"({"schema":"tandra.preset"})", ""},
    };
    for (const auto& c : cases) {
        const json::Value value = json::parse_json_value(c.document).value();
        auto checked = check_preset_value(value);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(checked) << c.document;
            // What passes the check and is no whole document is refused by the reader.
            EXPECT_FALSE(read_preset_doc(value)) << c.document;
        } else {
            ASSERT_FALSE(checked) << c.document;
            EXPECT_EQ(package_error_text(checked.error()), c.refusal);
        }
    }
}

}  // namespace
}  // namespace tandra::bundle
