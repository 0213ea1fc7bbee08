// The compiled parts of the rule and detector commands' records: their copies, moves and
// comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_rules.h"

TANDRA_COMMAND_RECORD_MEMBERS(CreateRule)
TANDRA_COMMAND_RECORD_MEMBERS(UpdateRule)
TANDRA_COMMAND_RECORD_MEMBERS(DeleteRule)
TANDRA_COMMAND_RECORD_MEMBERS(SetRuleEnabled)
TANDRA_COMMAND_RECORD_MEMBERS(CreateDetector)
TANDRA_COMMAND_RECORD_MEMBERS(UpdateDetector)
TANDRA_COMMAND_RECORD_MEMBERS(DeleteDetector)
