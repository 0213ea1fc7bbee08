#include "model/effects/transition_files.h"

#include <variant>

namespace tandra {

std::vector<std::string> transition_files(const Transition& transition) {
    std::vector<std::string> files;
    const TransitionKind& kind = transition.kind;
    if (const auto* wipe = std::get_if<transition_kinds::LumaWipe>(&kind)) {
        if (const auto* image = std::get_if<wipe_patterns::Image>(&wipe->pattern)) {
            files.push_back(image->path);
        }
    } else if (const auto* stinger = std::get_if<Stinger>(&kind)) {
        files.push_back(stinger->path);
        if (stinger->matte) {
            if (const auto* file = std::get_if<matte_layouts::File>(&stinger->matte->layout)) {
                files.push_back(file->path);
            }
        }
    } else if (const auto* shader = std::get_if<CustomShader>(&kind)) {
        files.push_back(shader->path);
    }
    return files;
}

}  // namespace tandra
