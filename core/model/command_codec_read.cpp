// The command reader, in a file of its own: the codec's table covers every command record, and
// one file compiles it for every source (text, value tree and buffered content).
#include "model/command.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::Command)
