#pragma once
// Media playback and capture: capture modes and their matching, the playback-speed filter chain,
// FFmpeg input seeking and format look-up, decoded frames and sound samples, DirectShow video
// device entries and the proxy folder's files. Other components include only this header.

#include "media/capture_mode.h"
#include "media/playback_speed.h"
#include "media/ffmpeg_error.h"
#include "media/ffmpeg_input.h"
#include "media/sound_samples.h"
#include "media/frame_handle.h"
#include "media/video_devices.h"
#include "media/proxy_files.h"
