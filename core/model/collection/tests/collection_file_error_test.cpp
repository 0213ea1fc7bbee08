#include "model/collection/collection_file_error.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace tandra {
namespace {

using namespace collection_file_errors;

TEST(CollectionFileError, DisplayTexts) {
    const std::pair<CollectionFileError, std::string_view> cases[] = {
        {Io{std::make_error_code(std::errc::no_such_file_or_directory)},
         "i/o: No such file or directory"},
        {Io{std::make_error_code(std::errc::no_space_on_device)}, "i/o: No space left on device"},
        {Invalid{"missing field `schema` at line 1 column 2"},
         "not a valid collection: missing field `schema` at line 1 column 2"},
        {Newer{2},
         "this collection was saved by a newer version (schema 2); it can't be opened by this "
         "version"},
        {Newer{4294967295},
         "this collection was saved by a newer version (schema 4294967295); it can't be opened "
         "by this version"},
        {NotFound{"/home/ana/Studio/Collections/Show"},
         "no collection found in /home/ana/Studio/Collections/Show"},
        {NotFound{"/tmp/Caf\u00E9"}, "no collection found in /tmp/Caf\u00E9"},
        {NotFound{"/tmp/a\xFF"
                  "b\xC3"},
         "no collection found in /tmp/a\uFFFDb\uFFFD"},
    };
    for (const auto& [error, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(collection_file_error_text(error), text);
    }
}

// A newer collection is refused and left untouched, so its text must not tell the user it is
// open.
TEST(CollectionFileError, ANewerSchemaReadsAsARefusal) {
    const std::string text = collection_file_error_text(Newer{2});
    EXPECT_EQ(text.find("open read-only"), std::string::npos);
    EXPECT_NE(text.find("can't be opened"), std::string::npos);
    EXPECT_EQ(text.rfind("this collection was saved by a newer version (schema 2)", 0), 0u);
}

}  // namespace
}  // namespace tandra
