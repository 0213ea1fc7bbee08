#include "base/uuid.h"
#include "model/commands/command_error.h"
#include "model/edit/layers/replace_source_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace tandra {
namespace {

using namespace replace_source_errors;

TEST(ReplaceSourceError, DisplayTexts) {
    const Uuid stepped = *parse_uuid("00112233445566778899AABBCCDDEEFF");
    const std::pair<ReplaceSourceError, std::string_view> cases[] = {
        {NoLayer{stepped}, "there's no layer 00112233-4455-6677-8899-aabbccddeeff"},
        {Divider{}, "a divider shows nothing to replace"},
        {NoSource{stepped}, "there's no source 00112233-4455-6677-8899-aabbccddeeff"},
        {AlreadyShown{}, "the layer already shows that source"},
        {LibraryItem{}, "that source is an item of a library; it shows only there"},
        {Refused{"not a new source"}, "not a new source"},
        {Refused{command_error_text(command_errors::LastScene{})},
         "the last scene can't be deleted"},
    };
    size_t index = 0;
    for (const auto& [error, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(replace_source_error_text(error), text);
        EXPECT_EQ(error.index(), std::min<size_t>(index++, 5));
    }
}

}  // namespace
}  // namespace tandra
