// The transition codec, compiled once: a file that reads or writes a record holding transitions
// calls it instead of building the table of every member again.
#include "model/records/transitions/transition.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::Transition)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::Transition)
