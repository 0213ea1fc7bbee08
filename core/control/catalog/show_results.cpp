// The result schemas of the timer, clip wall and neon sign methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value timer_start_result() {
    json::Object fields;
    fields.emplace("source", described("The Timer's id.", uuid_schema()));
    fields.emplace("timer", described("The Timer after it.", timer_schema()));
    return object_schema(std::move(fields), {"source", "timer"});
}

json::Value clipwall_folder_result() {
    json::Object fields;
    fields.emplace("source", described("The Clip Wall's id.", uuid_schema()));
    fields.emplace("clip_wall", described("The wall after it.", clip_wall_schema()));
    fields.emplace(
        "switched_to",
        described("A finishing focus: the scene the program cut to once it landed (null: none).",
                  nullable_schema(uuid_schema())));
    return object_schema(std::move(fields), {"source", "clip_wall"});
}

json::Value clipwall_pick_tile_result() {
    json::Object fields;
    fields.emplace("source", described("The Clip Wall's id.", uuid_schema()));
    fields.emplace("tile", described("The tile picked (null: none is wholly on screen).",
                                     nullable_schema(integer_schema())));
    return object_schema(std::move(fields), {"source", "tile"});
}

json::Value neon_ignite_result() {
    json::Object fields;
    fields.emplace("source", described("The layer's id.", uuid_schema()));
    fields.emplace(
        "started",
        described("True if it plays (now, or waiting for the one playing to finish); false if "
                  "there was nothing to do (already igniting, or already out or going out).",
                  boolean_schema()));
    fields.emplace("at_ms", described("When it starts (Unix ms, the program clock), when started.",
                                      nullable_schema(integer_schema())));
    fields.emplace("duration_ms", described("How long it takes, when started.",
                                            nullable_schema(integer_schema())));
    fields.emplace("on", described("Whether the layer's Neon sign look is on (off, the run is kept "
                                   "and shows once it's on).",
                                   boolean_schema()));
    return object_schema(std::move(fields), {"source", "started", "at_ms", "duration_ms", "on"});
}

json::Value neon_burst_result() {
    json::Object fields;
    fields.emplace("source", described("The layer's id.", uuid_schema()));
    fields.emplace("started", described("True if it plays (now, or waiting its turn); false if not "
                                        "(the sign is out, or six are waiting already).",
                                        boolean_schema()));
    fields.emplace("at_ms", described("When it starts (Unix ms, the program clock), when started.",
                                      nullable_schema(integer_schema())));
    fields.emplace("duration_ms", described("How long it lasts, when started.",
                                            nullable_schema(integer_schema())));
    fields.emplace("waiting",
                   described("Bursts waiting their turn now, this one too.", integer_schema()));
    fields.emplace("on", described("Whether the layer's Neon sign look is on.", boolean_schema()));
    return object_schema(std::move(fields),
                         {"source", "started", "at_ms", "duration_ms", "waiting", "on"});
}

json::Value neon_colors_result() {
    json::Object fields;
    fields.emplace("source", described("The layer's id.", uuid_schema()));
    fields.emplace("mode", described("The colors setting now.", string_schema()));
    fields.emplace(
        "palette",
        described("The color cycle's palette: a built-in one's key or a saved one's name.",
                  string_schema()));
    fields.emplace("accents", described("The set light-ups and bursts take: \"accent\", a built-in "
                                        "palette's key or a saved one's name.",
                                        string_schema()));
    fields.emplace("holiday", described("The holiday set.", string_schema()));
    fields.emplace("by_date",
                   described("Whether the holiday set follows the date.", boolean_schema()));
    fields.emplace("on", described("Whether the layer's Neon sign look is on.", boolean_schema()));
    return object_schema(std::move(fields),
                         {"source", "mode", "palette", "accents", "holiday", "by_date", "on"});
}

}  // namespace tandra::control::result_records
