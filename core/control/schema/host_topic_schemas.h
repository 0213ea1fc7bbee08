#pragma once
// The records of the state schema for the topics built from the studio host: each titled with its
// type name, every member required, in the order clients read them.

#include "json/value.h"

namespace tandra::control {

// "CollectionsState" with its "CollectionRef" items.
json::Value collections_state_schema();
// "ThemeState".
json::Value theme_state_schema();
// "UpdateState".
json::Value update_state_schema();

}  // namespace tandra::control
