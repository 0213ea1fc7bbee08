#pragma once
// The preview's part of start-up and of the quit: the switches handed to the core before the
// main window is built, the look at how the last run ended while it drew on the graphics card,
// and the clean end that counts down what that look found.

#include <QStringList>

namespace tandra::previewstartup {

// Whether this launch's preview must draw the compatible way whatever the card could do: a
// one-shot picture run ("--snapshot") grabs the widget, and a picture presented straight to the
// screen is not in the grab unless the run asks to take it from the screen ("--from-screen").
bool wantsCompatiblePresentation(const QStringList& arguments);

// Before the main window is built: decoding on the graphics card, the web engine and its store
// folder and the graphics priority go to the core, and a run that ended
// while the preview was drawn on the graphics card turns into a record that keeps the next
// clean runs on the compatible way. arguments are the process's, without the program name.
void applyBeforeWindow(const QStringList& arguments);
// The quit sequence reached its end after the event loop finished.
void cleanEnd();

}  // namespace tandra::previewstartup
