// The compiled parts of the deletion commands' records: their codec tables (command_record_ops.h).
// Their copies, moves and comparisons are in commands_deletion.cpp: one file for both would be
// too heavy.
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_deletion.h"

TANDRA_COMMAND_RECORD_CODEC(DeleteNode)
TANDRA_COMMAND_RECORD_CODEC(RestoreDeleted)
TANDRA_COMMAND_RECORD_CODEC(SetSourceRaw)
