#include <gtest/gtest.h>

#include <string>

#include "ffi/parsed/detector_words.h"
#include "json/record_io.h"

namespace tandra {
namespace {

template <typename E>
std::string written(E value) {
    return *json::to_compact(value);
}

TEST(UnitWords, WrittenInDeclarationOrder) {
    EXPECT_EQ(written(FireKind::enter) + written(FireKind::exit), R"("enter""exit")");
    EXPECT_EQ(written(DetectionState::unknown) + written(DetectionState::gone) +
                  written(DetectionState::appeared),
              R"("unknown""gone""appeared")");
}

}  // namespace
}  // namespace tandra
