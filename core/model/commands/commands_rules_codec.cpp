// The compiled parts of the rule and detector commands' records: their codec tables
// (command_record_ops.h).
// Their copies, moves and comparisons are in commands_rules.cpp: one file for both would be too
// heavy.
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_rules.h"

TANDRA_COMMAND_RECORD_CODEC(CreateRule)
TANDRA_COMMAND_RECORD_CODEC(UpdateRule)
TANDRA_COMMAND_RECORD_CODEC(DeleteRule)
TANDRA_COMMAND_RECORD_CODEC(SetRuleEnabled)
TANDRA_COMMAND_RECORD_CODEC(CreateDetector)
TANDRA_COMMAND_RECORD_CODEC(UpdateDetector)
TANDRA_COMMAND_RECORD_CODEC(DeleteDetector)
