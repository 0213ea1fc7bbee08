// The command reader is one for every source (the value tree and buffered content included), so
// it is compiled once, in command_codec_read_text.cpp; this file is left with nothing to compile.
