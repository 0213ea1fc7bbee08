#pragma once
// Records that recur across the remote-control protocol's answers and state, each built once and
// embedded whole wherever it occurs: an output's report, a destination's health, the emote
// picker, the raid records and the raid in progress, and the chat rows and their pieces.

#include "json/value.h"

namespace tandra::control {

// "OutputReport": the one open record ("ok" and "path", any other member allowed).
json::Value output_report_schema();
// "DestinationHealth": "state" required, the live figures optional.
json::Value destination_health_schema();
// The untitled answer of the emote picker: "platforms", "tabs" and, with a query, "hits".
json::Value emote_picker_schema();
json::Value raid_linked_channel_schema();
json::Value raid_also_live_target_schema();
json::Value raid_also_live_schema();
// "RaidTarget": "RaidAlsoLiveTarget" retitled, with the optional "also_live".
json::Value raid_target_schema();
json::Value raid_leg_status_schema();
// "RaidStatus": the raid in progress across its platforms.
json::Value raid_status_schema();
// "ChatRow": one row of chat or one activity, every member required (the nullable ones may be
// null).
json::Value chat_row_schema();
// "ChatPart": one piece of a message, told apart by "t".
json::Value chat_part_schema();

}  // namespace tandra::control
