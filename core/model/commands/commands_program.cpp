// The compiled parts of the program, transition and scene list commands' records: their codec
// tables, copies, moves and comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_program.h"
#include "model/commands/commands_scenes.h"

TANDRA_COMMAND_RECORD_OPS(SetProgram)
TANDRA_COMMAND_RECORD_OPS(SetProgramWith)
TANDRA_COMMAND_RECORD_OPS(ClearProgram)
TANDRA_COMMAND_RECORD_OPS(SetPreview)
TANDRA_COMMAND_RECORD_OPS(SetTransition)
TANDRA_COMMAND_RECORD_OPS(SetSceneTransition)
TANDRA_COMMAND_RECORD_OPS(SetPairTransition)
TANDRA_COMMAND_RECORD_OPS(SetMoveItem)
TANDRA_COMMAND_RECORD_OPS(SetSavedTransitions)
TANDRA_COMMAND_RECORD_OPS(SetTransitionAudio)
TANDRA_COMMAND_RECORD_OPS(SetObsReplayOff)
TANDRA_COMMAND_RECORD_OPS(SetVcamScene)
TANDRA_COMMAND_RECORD_OPS(CreateScene)
TANDRA_COMMAND_RECORD_OPS(DuplicateScene)
TANDRA_COMMAND_RECORD_OPS(CreateSplitRow)
TANDRA_COMMAND_RECORD_OPS(MoveScene)
TANDRA_COMMAND_RECORD_OPS(CreateSceneDivider)
TANDRA_COMMAND_RECORD_OPS(SetDividerName)
