#pragma once
// "--snapshot-category-search <path>": before the main window, the "Match the category" question
// of a save comes up on sample categories (two of Kick's, none of YouTube's) for the category
// "Love Locks"; inside its loop it is pictured at the path and rejected. Ends with 0 when the
// dialog came up, else "category-search-check: the dialog never showed" and 4.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow categorySearchHook();

}  // namespace tandra::selftest
