#include "automation/variables/variable_context.h"

#include "automation/stream_info/stream_info.h"
#include "model/text_tokens/text_tokens_clock.h"

namespace tandra {

VariableContext variable_context(const Clock& clock) {
    VariableContext context;
    context.locale = current_locale();
    stream_automation::StreamInfo stream = current_stream_info();
    context.title = std::move(stream.title);
    context.category = std::move(stream.category.name);
    context.tags = std::move(stream.tags);
    context.scene = current_scene_name();
    context.random = random_token();
    context.variables = variables_snapshot();
    context.now = local_now(clock);
    return context;
}

}  // namespace tandra
