#pragma once
// Whether the front end's test hooks act: only when TANDRA_TEST_HOOKS is exactly "1" ("0", an
// empty value, "yes" or a value with spaces leave every hook off).

namespace tandra {

bool testHooksOn();

}  // namespace tandra
