#pragma once
// What a later launch of the program asks of the running studio: its own files, opened in the
// main window, or only that the window comes to the front. Files the system hands over (a
// double click in the file manager) open the same way.

#include <QString>

namespace tandra {

class MainWindow;

// Listens on `serverName` for the rest of the window's life.
void listenForLaterLaunches(MainWindow* window, const QString& serverName);

}  // namespace tandra
