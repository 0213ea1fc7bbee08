// The compiled parts of the deletion commands' records: their copies, moves and comparisons
// (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_deletion.h"

TANDRA_COMMAND_RECORD_MEMBERS(DeleteNode)
TANDRA_COMMAND_RECORD_MEMBERS(RestoreDeleted)
TANDRA_COMMAND_RECORD_MEMBERS(SetSourceRaw)
