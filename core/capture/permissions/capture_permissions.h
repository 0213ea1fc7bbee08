#pragma once
// Whether the system lets the studio open cameras for their picture and capture the screen: the
// front end reports each permission it knows, and the capture code reads the flags on its own
// threads. Both start allowed; one flag each for the whole process.

namespace tandra {

bool camera_permission();
void set_camera_permission(bool allowed);

bool screen_permission();
void set_screen_permission(bool allowed);

}  // namespace tandra
