// The one place a test is copied, moved or compared: every kind's copy, move and comparison
// is compiled here once.
#include <type_traits>

#include "model/automation/condition.h"

namespace tandra {

// Moving a test never throws, so a list of tests moves rather than copies when it grows.
static_assert(std::is_nothrow_move_constructible_v<TestVariant> &&
              std::is_nothrow_move_assignable_v<TestVariant>);

Test::Test() = default;
Test::Test(const Test& other) = default;
Test::Test(Test&& other) noexcept = default;
Test& Test::operator=(const Test& other) = default;
Test& Test::operator=(Test&& other) noexcept = default;
Test::~Test() = default;

// As the variant compares: the same kind with equal members.
bool operator==(const Test& a, const Test& b) {
    return static_cast<const TestVariant&>(a) == static_cast<const TestVariant&>(b);
}

}  // namespace tandra
