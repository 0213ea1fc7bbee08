// The chat change's codec, compiled once here.
#include "chat/records/chat_bus_records.h"
#include "json/record_described.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::ChatChange)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::ChatChange)
