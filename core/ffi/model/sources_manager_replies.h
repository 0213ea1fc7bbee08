#pragma once
// The answers of the sources manager's and the add-to-scenes chooser's queries, shared by both
// names of each entry: where every source is used, what a removal or merge would touch, and
// which scenes can take a layer. All read the latest published snapshot and change nothing.

#include "ffi/core_handle.h"

namespace tandra {

// {"duplicate_captures","duplicates","scenes","sources","unused"}; "{}" for a null handle.
char* sources_report_reply(TandraCore* core);

// What a merge does with listed ids that name no source: list them among the deleted (the
// first name's answer) or leave them out, so that such an id changes nothing in the answer.
enum class UnknownMerged { listed, dropped };

// The plan of {"remove": id}, {"delete": id} or {"merge": [ids], "keep": id}, in record order,
// or an error object.
char* source_plan_reply(TandraCore* core, const char* request_json, UnknownMerged unknown);

// Per scene {"blocked"?,"layers","name","scene"} for a layer showing the content; "[]" for a
// null handle, {"error":"bad layer content"} for a text that is no layer content.
char* scene_targets_reply(TandraCore* core, const char* content_json);

}  // namespace tandra
