#pragma once
// The main window as remote control's request handler: the core calls the registered callback
// on one of its threads, the request travels to the GUI thread by a queued call and the window
// answers it there, exactly once, through the core's reply entry.

#include <QJsonObject>
#include <QtGlobal>

#include <functional>

namespace tandra {

class MainWindow;

// Installs the window (releasing an earlier one), registers the callback with the core, attaches
// the core handle, and the renderer from the moment the window shows (again for each new core
// handle or renderer), follows the theme, and publishes the window's state once.
void installRemoteHandler(MainWindow* window);
// Only when `window` is the installed one: forgets it and unregisters the callback, which fails
// every request still waiting for it.
void removeRemoteHandler(MainWindow* window);
// The installed window; null while none (also once it is destroyed).
MainWindow* installedRemoteWindow();
// The reply as compact JSON to the core's request `id`.
void sendRemoteReply(quint64 id, const QJsonObject& reply);
// Publishes the installed window's state for remote clients; nothing without one.
void refreshRemoteState();

// The callback the core calls: parses the text (null as {}) and queues the request to the
// application's thread, where the installed window takes it, or it is answered "Studio is
// closing".
void remoteRequestArrived(void* user, quint64 id, const char* request);

// For tests: where replies go instead of the core (empty: the core again).
using RemoteReplySink = std::function<void(quint64 id, const QJsonObject& reply)>;
void setRemoteReplySink(RemoteReplySink sink);

}  // namespace tandra
