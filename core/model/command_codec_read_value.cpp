// The command reader for the value cursor, in a file of its own: the codec covers every command
// record, and its parts together would need too much memory in one file.
#include "model/command.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::Command, tandra::json::ValueCursor)
