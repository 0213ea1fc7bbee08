#pragma once
// The body of an internally tagged value whose tag a caller has read itself, against words of its
// own: the index-th alternative of the table, read from the body the cursor's split_tagged gave.

#include <cstddef>

#include "json/record_cursor.h"
#include "json/record_table.h"

namespace tandra::json {

Read<void> read_tagged_body(size_t index, Cursor& body, void* out, const TaggedTable& t);

}  // namespace tandra::json
