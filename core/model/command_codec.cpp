// The one place the command codec is compiled (it covers every command record).
#include "model/command.h"

TANDRA_JSON_CODEC_DEFINITION(tandra::Command)
