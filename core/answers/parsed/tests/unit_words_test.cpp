#include <gtest/gtest.h>

#include <string>

#include "answers/parsed/detector_words.h"
#include "answers/parsed/encoder_override.h"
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
    EXPECT_EQ(written(EncoderChoice::automatic) + written(EncoderChoice::hardware) +
                  written(EncoderChoice::software),
              R"("auto""hardware""software")");
}

}  // namespace
}  // namespace tandra
