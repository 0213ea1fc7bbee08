// The compiled parts of the canvas and layout commands' records: their codec tables, copies, moves
// and comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_canvas.h"
#include "model/commands/commands_layout.h"

TANDRA_COMMAND_RECORD_OPS(SetCanvasResolution)
TANDRA_COMMAND_RECORD_OPS(SetCanvasFps)
TANDRA_COMMAND_RECORD_OPS(AddCanvas)
TANDRA_COMMAND_RECORD_OPS(SetCanvasPresence)
TANDRA_COMMAND_RECORD_OPS(SetCanvasProgram)
TANDRA_COMMAND_RECORD_OPS(RestoreCanvas)
TANDRA_COMMAND_RECORD_OPS(RemoveCanvas)
TANDRA_COMMAND_RECORD_OPS(RestoreCanvasNode)
TANDRA_COMMAND_RECORD_OPS(CreateLayout)
TANDRA_COMMAND_RECORD_OPS(RemoveLayout)
TANDRA_COMMAND_RECORD_OPS(UnlinkItem)
TANDRA_COMMAND_RECORD_OPS(SetLayoutFrame)
TANDRA_COMMAND_RECORD_OPS(SetLayoutRaw)
