// The compiled parts of the layer commands' records: their codec tables, copies, moves and
// comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_add_to_scenes.h"
#include "model/commands/commands_framing.h"
#include "model/commands/commands_item_source.h"
#include "model/commands/commands_item_transform.h"
#include "model/commands/commands_items.h"

TANDRA_COMMAND_RECORD_OPS(AddItem)
TANDRA_COMMAND_RECORD_OPS(RemoveItem)
TANDRA_COMMAND_RECORD_OPS(ReorderItem)
TANDRA_COMMAND_RECORD_OPS(RestartItem)
TANDRA_COMMAND_RECORD_OPS(RestoreItem)
TANDRA_COMMAND_RECORD_OPS(SetItemRaw)
TANDRA_COMMAND_RECORD_OPS(SetNextItemId)
TANDRA_COMMAND_RECORD_OPS(AddToScenes)
TANDRA_COMMAND_RECORD_OPS(SetTransform)
TANDRA_COMMAND_RECORD_OPS(SetCrop)
TANDRA_COMMAND_RECORD_OPS(NudgeItem)
TANDRA_COMMAND_RECORD_OPS(LockFullCanvas)
TANDRA_COMMAND_RECORD_OPS(UnlockPlacement)
TANDRA_COMMAND_RECORD_OPS(MoveToPlacement)
TANDRA_COMMAND_RECORD_OPS(SaveFraming)
TANDRA_COMMAND_RECORD_OPS(UpdateFraming)
TANDRA_COMMAND_RECORD_OPS(DeleteFraming)
TANDRA_COMMAND_RECORD_OPS(MoveToFraming)
TANDRA_COMMAND_RECORD_OPS(ReplaceItemSource)
