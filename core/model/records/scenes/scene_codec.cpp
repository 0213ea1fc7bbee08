// The scene codec, compiled once: a file that reads or writes a record holding scenes calls it
// instead of building the table of every member again.
#include "model/records/scenes/scene.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::Scene)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::Scene)
