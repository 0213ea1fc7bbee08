#include "output/encode_body/encode_run.h"

#include <utility>

namespace tandra::output {

EncodeRun new_encode_run(EncodeLoop loop, const EncodeThreadArgs& args, SinkMaker make_sink) {
    EncodeRun run;
    run.loop = std::move(loop);
    run.pts_map.step = 1;
    for (const RungEncoder& rung : run.loop.rung_encoders) {
        PtsMap map;
        map.step = rung.divisor;
        run.rung_maps.push_back(std::move(map));
    }
    if (run.loop.health_watch_rungs) {
        run.health_watch = new_health_watch(*run.loop.health_watch_rungs, RunClock::now());
    }
    run.beat = args.beat;
    if (run.beat) {
        run.beat->card_input.store(run.loop.card_input != nullptr);
    }
    run.stats = args.stats;
    run.input = args.input;
    run.outputs = args.outputs;
    run.captions = args.captions;
    run.owner = args.owner;
    run.make_sink = make_sink ? std::move(make_sink) : SinkMaker(refuse_sink);
    return run;
}

void beat_phase(EncodeRun& run, uint8_t phase) {
    stamp_beat(*run.beat, phase);
}

}  // namespace tandra::output
