#include "base/test_hooks.h"

#include <cstdlib>
#include <string_view>

namespace tandra {

bool test_hooks_value_enables(const char* value) {
    return value != nullptr && std::string_view(value) == "1";
}

bool test_hooks_enabled() {
    return test_hooks_value_enables(std::getenv("TANDRA_TEST_HOOKS"));
}

}  // namespace tandra
