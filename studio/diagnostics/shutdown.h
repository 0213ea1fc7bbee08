#pragma once
// The quit sequence's shared pieces: the process-wide collection saver and the step log.

#include <QString>

#include <functional>

namespace tandra::shutdown {

// Stores the saver (answers true when the collection file holds the latest state within the
// given milliseconds); an empty function clears it.
void setSaver(std::function<bool(int)> saver);
bool hasSaver();
// The step "saving the collection": true when no saver is set or it saved in time.
bool saveCollection(int milliseconds);
// Every dialog on screen is rejected, as its Cancel would: a quit nobody is there to answer for
// is never held up by one.
void rejectOpenDialogs();
// Records the current quit step and writes it to the log.
void step(const QString& text);
QString currentStep();
// What must run before a stuck quit ends the process (the session log's end line); empty clears.
void setBeforeEnd(std::function<void()> beforeEnd);
void runBeforeEnd();
// Ends this process with `code`: the crash helper is told the end is meant (it reports any other
// end as unexpected), every open C stream is flushed (a hook's last report line among
// them), then the process ends at once. No static object is destroyed and no exit handler runs;
// whatever must be saved is done before. Never returns.
[[noreturn]] void endProcess(int code);

}  // namespace tandra::shutdown
