#include "output/start/recording_canvas_paths.h"

#include "model/sources/vertical_file_path.h"

namespace tandra {

std::vector<std::filesystem::path> canvas_recording_paths(RecordedCanvases canvases,
                                                          const std::filesystem::path& path) {
    switch (canvases) {
        case RecordedCanvases::main_only:
        case RecordedCanvases::vertical_only:
            return {path};
        case RecordedCanvases::both:
            return {path, vertical_file_path(path)};
    }
    return {path};
}

}  // namespace tandra
