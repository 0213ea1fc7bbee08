#pragma once
// Reading OBS Studio's scene collections: so far the probes the core runs when it opens a
// collection folder, which find the OBS collection of the same name and read the capture sizes
// and modes its cameras had. Other components include only this header.

#include "import-obs/obs_collection_file.h"
#include "import-obs/camera_capture_readings.h"
#include "import-obs/capture_probes.h"
