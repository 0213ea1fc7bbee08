#pragma once
// Whether the process runs with its test hooks on: TANDRA_TEST_HOOKS set to exactly "1". Every
// hook of the core asks this one question, so no hook turns on where another stays off.

namespace tandra {

bool test_hooks_enabled();

// The rule itself, for a value read from the environment (null: not set).
bool test_hooks_value_enables(const char* value);

}  // namespace tandra
