#pragma once
// The process's connections to X servers, made safe to open, use and close on any thread beside
// every other X user of the process.
//
// Xlib shares state between connections. Its own locks cover most of it once XInitThreads has
// run. One piece they don't: libXext keeps its generic-event bookkeeping (which every extension
// library's first call on a connection joins) in one process-wide list that it frees when the
// last member connection closes and makes anew on the next join, without any lock. A connection
// that closes on one thread while another joins or leaves frees the list under the other's feet:
// heap corruption, seen as aborts in malloc and crashes in libXext. So the first connection
// opened here also opens one more that joins that list and is kept for the life of the process:
// the list is never emptied, never freed, and every other change to it is under Xlib's lock.
//
// The first connection to a server also reads the user's X authority file through libXau, whose
// file name lives in one static buffer it frees and remakes without a lock; the connections
// opened here are made one at a time.

#include <string>

struct _XDisplay;  // Xlib's Display
struct xcb_connection_t;

namespace tandra::x11 {

// Turns Xlib's own locks on (XInitThreads), once. Xlib wants this before any other Xlib call of
// the process: the core's library does it as it loads (before the program's main), and every
// open below does it too, for programs that link the core's components themselves.
void use_xlib_threads();

// A new Xlib connection to `display_name` (empty: $DISPLAY), null when no server takes one.
// Closed with XCloseDisplay on any thread.
_XDisplay* open_xlib_display(const std::string& display_name);

// A new xcb connection to `display_name` (empty: $DISPLAY), with the number of its default screen
// in `screen`. Like xcb_connect, never null: xcb_connection_has_error says whether it is usable,
// and xcb_disconnect frees it either way.
xcb_connection_t* connect_xcb(const std::string& display_name, int* screen);

}  // namespace tandra::x11
