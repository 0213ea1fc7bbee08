// The compiled parts of the live, neon and collection-wide source commands' records: their codec
// tables, copies, moves and comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_live.h"
#include "model/commands/commands_neon.h"
#include "model/commands/commands_sources_release.h"

TANDRA_COMMAND_RECORD_OPS(SwitchSource)
TANDRA_COMMAND_RECORD_OPS(ReplayFilter)
TANDRA_COMMAND_RECORD_OPS(RewindFilter)
TANDRA_COMMAND_RECORD_OPS(Timer)
TANDRA_COMMAND_RECORD_OPS(ClipWall)
TANDRA_COMMAND_RECORD_OPS(NeonSign)
TANDRA_COMMAND_RECORD_OPS(NeonBurst)
TANDRA_COMMAND_RECORD_OPS(SetNeonPalettes)
TANDRA_COMMAND_RECORD_OPS(RemoveSourceEverywhere)
TANDRA_COMMAND_RECORD_OPS(MergeSources)
TANDRA_COMMAND_RECORD_OPS(ReleaseSources)
