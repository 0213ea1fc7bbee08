#pragma once
// How an encode's layered output publishes over Quillet: the start of its publication, made from
// the sink's opening, as the caller that started the encode binds it.

#include <expected>
#include <functional>

#include "output/errors/output_error.h"
#include "output/sink/start/publish_start.h"

namespace tandra::live {

struct QuilletPublishing {
    std::function<std::expected<output::QuilletPlan, output::OutputError>(const output::SinkOpening&)>
        start;
};

}  // namespace tandra::live
