// The command reader, in a file of its own: the codec's table covers every command record, and
// one file compiles it for every source (text, value tree and buffered content).
#include "json/record_tagged_body.h"
#include "model/command.h"
#include "model/command_body.h"

TANDRA_JSON_CODEC_READER_DEFINITION(tandra::Command)

namespace tandra {

json::Read<void> read_command_body(size_t index, json::Cursor& body, Command& out) {
    return json::read_tagged_body(index, body, &out, json::tagged_table<Command>);
}

}  // namespace tandra
