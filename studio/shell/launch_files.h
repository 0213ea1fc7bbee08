#pragma once
// What the first launch does with the program's own files named on its command line, and the
// message "--toast" asks for: both shortly after the window's loop starts.

#include <QStringList>

namespace tandra {

class MainWindow;

// Opens each of `files` (absolute paths of the program's own kinds) in the window, one after the
// other in the order given, 900 ms after the loop starts; a "--toast" text is the window's toast
// for ten minutes from 1000 ms.
void openLaunchFilesLater(MainWindow* window, const QStringList& files, const QStringList& arguments);

}  // namespace tandra
