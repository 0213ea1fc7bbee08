#pragma once
// The capture of a browser process's sound on PipeWire: the playback streams of the process and
// of every process below it are linked to one capture of the studio's own (the browser keeps
// playing to the speakers), and what it hears comes to the page-sound worker as packets of
// interleaved stereo samples. The processes are looked up again about once a second, so a page
// process the browser starts later is heard too.

#include <memory>

#include "audio/application/native/pipewire_graph.h"
#include "base/error.h"
#include "web/page_sound/browser_audio_capture.h"

namespace tandra::web {

BrowserSoundCapturer pipewire_browser_sound_capturer(std::shared_ptr<audio::PipewireGraph> graph);

// Connects to the session's PipeWire and installs its capturer as the process's (for the pages
// that join from then on).
std::expected<void, Error> install_pipewire_browser_sound();

}  // namespace tandra::web
