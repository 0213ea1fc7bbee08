#pragma once
// The group an allocation label is counted under in the memory report: a picture texture can be
// labelled with its file's name or path, which must never reach the report.

#include <string>
#include <string_view>

namespace tandra::render {

// "(unlabeled)" for an empty label, "picture files" for a picture file's name or any path,
// else the label as it is.
std::string memory_label_group(std::string_view label);

}  // namespace tandra::render
