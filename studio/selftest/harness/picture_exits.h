#pragma once
// The last step of a picture hook: picture the window the hook opened, close it or leave it as the
// variant says, and give the code the hook ends its run with (endRun): 0 when the picture was
// written, 3 when it was not or the window is missing. Open windows are found by class and object
// name only.

#include <QPointer>
#include <QString>

#include "selftest/harness/steps.h"

class QWidget;

namespace tandra::selftest {

// A widget the hook kept, closed after the picture.
int savePictureCloseAndExit(QWidget* kept, const QString& path);
// A widget kept through a guarded pointer, left open; 3 when it is gone.
int saveGuardedPictureAndExit(const QPointer<QWidget>& kept, const QString& path);
// The open modal window, left open.
int saveModalAndExit(const WindowMatch& match, const QString& path);
// The open modal window, closed also when the picture failed.
int saveModalPictureCloseAndExit(const WindowMatch& match, const QString& path);
// The open modal dialog (a QDialog only), rejected also when the picture failed.
int saveModalDialogAndReject(const QString& objectName, const QString& path);
// The open menu (a QMenu only), left open.
int saveMenuAndExit(const QString& objectName, const QString& path);
// The open pop-up, left open.
int savePopupOpenAndExit(const WindowMatch& match, const QString& path);

// The held dialog while it shows, else the main window; left open.
int saveDialogOrWindowAndExit(const QPointer<QWidget>& dialog, QWidget* window, const QString& path);
// The open modal window when it is the one looked for, else the open pop-up; closed.
int saveModalOrPopupCloseAndExit(const WindowMatch& modal, const WindowMatch& popup, const QString& path);
// The open pop-up, closed.
int savePopupCloseAndExit(const WindowMatch& match, const QString& path);
// The open modal window saved as "recording.png" in the folder and closed; the run goes on.
// Whether it was written (false, nothing done, without one).
bool saveModalIntoFolder(const WindowMatch& match, const QString& folder);
// 0 when the hook's checks all held, else 3.
int exitOnOk(bool ok);
// 0 when a file is at the path, else 3.
int exitOnPicturePresence(const QString& path);

}  // namespace tandra::selftest
