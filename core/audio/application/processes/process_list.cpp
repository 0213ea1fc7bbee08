#include "audio/application/processes/process_list.h"

#include "audio/application/application_match.h"
#include "base/unicode.h"

namespace tandra::audio {

std::expected<std::vector<std::string>, Error> ProcessList::list_process_names() {
    std::expected<std::vector<ProcessEntry>, Error> entries = list_processes(false);
    if (!entries) {
        return std::unexpected(std::move(entries.error()));
    }
    std::vector<std::string> names;
    names.reserve(entries->size());
    for (const ProcessEntry& entry : *entries) {
        if (!entry.path.empty()) {
            names.push_back(to_lower(path_file_name(entry.path)));
        }
    }
    return names;
}

}  // namespace tandra::audio
