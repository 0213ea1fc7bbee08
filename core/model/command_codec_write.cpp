// The command writers, compact and document, in a file of their own (see the readers' files).
#include "model/command.h"

TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::Command)
