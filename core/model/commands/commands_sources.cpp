// The compiled parts of the source, audio and library commands' records: their codec tables,
// copies, moves and comparisons (command_record_ops.h).
#include "model/commands/command_record_ops_impl.h"
#include "model/commands/commands_audio.h"
#include "model/commands/commands_library.h"
#include "model/commands/commands_sources.h"

TANDRA_COMMAND_RECORD_OPS(CreateSource)
TANDRA_COMMAND_RECORD_OPS(Rename)
TANDRA_COMMAND_RECORD_OPS(ClearAlias)
TANDRA_COMMAND_RECORD_OPS(SetNameRaw)
TANDRA_COMMAND_RECORD_OPS(ReplaceAliases)
TANDRA_COMMAND_RECORD_OPS(SetReplacedNames)
TANDRA_COMMAND_RECORD_OPS(SetProperty)
TANDRA_COMMAND_RECORD_OPS(TypeText)
TANDRA_COMMAND_RECORD_OPS(FinishTyping)
TANDRA_COMMAND_RECORD_OPS(SetAudio)
TANDRA_COMMAND_RECORD_OPS(SetSourceNoAudio)
TANDRA_COMMAND_RECORD_OPS(AddAudio)
TANDRA_COMMAND_RECORD_OPS(SetCaptureSound)
TANDRA_COMMAND_RECORD_OPS(SetAudioPresence)
TANDRA_COMMAND_RECORD_OPS(SetSceneNoAudio)
TANDRA_COMMAND_RECORD_OPS(CreateAudioGroup)
TANDRA_COMMAND_RECORD_OPS(UpdateAudioGroup)
TANDRA_COMMAND_RECORD_OPS(DeleteAudioGroup)
TANDRA_COMMAND_RECORD_OPS(RestoreAudioGroup)
TANDRA_COMMAND_RECORD_OPS(AddLibraryItem)
TANDRA_COMMAND_RECORD_OPS(RemoveLibraryItem)
TANDRA_COMMAND_RECORD_OPS(DuplicateDynamic)
