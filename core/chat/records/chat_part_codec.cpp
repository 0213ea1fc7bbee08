// The chat part's codec, compiled once here.
#include "chat/records/chat_part.h"
#include "json/record_described.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::ChatPart)
TANDRA_JSON_CODEC_WRITER_DEFINITION(tandra::ChatPart)
