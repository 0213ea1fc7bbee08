// The compiled parts of the commands of a layer's look and of filter chains' records: their codec
// tables, copies, moves and comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_filters.h"
#include "model/commands/commands_item_look.h"

TANDRA_COMMAND_RECORD_OPS(SetItemLook)
TANDRA_COMMAND_RECORD_OPS(SetItemVisible)
TANDRA_COMMAND_RECORD_OPS(SetItemLocked)
TANDRA_COMMAND_RECORD_OPS(SetItemBlend)
TANDRA_COMMAND_RECORD_OPS(SetItemOpacity)
TANDRA_COMMAND_RECORD_OPS(SetItemLabel)
TANDRA_COMMAND_RECORD_OPS(SetItemKeepAspect)
TANDRA_COMMAND_RECORD_OPS(SetItemFreezeOnAir)
TANDRA_COMMAND_RECORD_OPS(SetItemClip)
TANDRA_COMMAND_RECORD_OPS(SetItemTransition)
TANDRA_COMMAND_RECORD_OPS(AddFilter)
TANDRA_COMMAND_RECORD_OPS(RemoveFilter)
TANDRA_COMMAND_RECORD_OPS(MoveFilter)
TANDRA_COMMAND_RECORD_OPS(SetFilterEnabled)
TANDRA_COMMAND_RECORD_OPS(RenameFilter)
TANDRA_COMMAND_RECORD_OPS(FadeFilterProperty)
TANDRA_COMMAND_RECORD_OPS(SetFilterProperty)
TANDRA_COMMAND_RECORD_OPS(SetFiltersRaw)
