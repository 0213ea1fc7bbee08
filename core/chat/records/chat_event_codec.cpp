// The chat event's codec, compiled once here.
#include "chat/records/chat_event.h"
#include "json/record_described.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::ChatEvent)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::ChatEvent)
