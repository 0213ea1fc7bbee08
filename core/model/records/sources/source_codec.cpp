// The source codec, compiled once: a file that reads or writes a record holding sources calls it
// instead of building the table of every member again.
#include "model/records/sources/source.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::Source)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::Source)
