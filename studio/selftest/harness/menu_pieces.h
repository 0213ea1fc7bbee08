#pragma once
// Pieces the menu and dialog steps of the hooks share: a menu's texts and entries, answers given
// inside the nested loop of a pop-up or modal dialog (found by class only, never another window),
// and small readers of what a step left behind.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QObject;
class QSettings;
class QWidget;

namespace tandra {
class StateReaders;
}

namespace tandra::selftest {

// Every entry's text but the separators', " [x]" after a checked one.
QStringList menuTexts(const QMenu* menu);
// The menu's own entry with that object name; null when none has it.
QAction* actionByObjectName(const QMenu* menu, const QString& objectName);
// In the open pop-up menu: every entry's text but the separators' appended to `texts`, the menu
// closed, then the last entry reading `text` triggered. Whether one was. Nothing without a menu.
bool pickLastFromPopup(QStringList& texts, const QString& text);
// In the open modal text dialog: whether it asked with `expected`; then `answer` given and the
// dialog accepted. Nothing (false) when the modal is no text dialog.
bool answerTextDialog(const QString& expected, const QString& answer);
// In the open pop-up menu: every entry reading `entry` of the last submenu reading `submenu`
// triggered and the menu closed; whether any was.
bool pickFromSubmenu(const QString& submenu, const QString& entry);

// The "when" "to" of the dynamic library's first item showing `itemSource`; empty when none.
QJsonObject libraryItemEnd(const StateReaders& state, const QString& librarySource, const QString& itemSource);
// The plain files of the folder matching the pattern, by name; none for a missing folder.
QStringList filesMatching(const QString& folder, const QString& pattern);
// Whether the label's contents are as wide as its text in its font (rounded up).
bool labelFitsText(const QLabel& label);
// Brings the effects section under `window` into view: the inspector's "effects" section
// unfolded, the nearest scroll area holding it scrolled to it. False without an effects section.
bool showEffectsSection(QWidget* window);
// The stream info banner test's waits, on the stream info editor's title field: the first title
// "Day 1" shown; the editor enabled again with "Mine again" kept; the later "Day 4 from Twitch".
bool bannerFirstTitleShown(const QLineEdit* title);
bool bannerOwnTextKept(const QWidget* editor, const QLineEdit* title);
bool bannerLaterTitleShown(const QLineEdit* title);
// The studio's store of an organisation ("Tandra Studio" in INI files of the user's scope, as
// the studio writes it). The caller owns it.
QSettings* openSettingsStore(const QString& organisation);

// The fixture's member as an object; empty when it is missing or no object.
QJsonObject fixtureMember(const QJsonObject& fixture, const QString& key);
// Keeps a person's answer in `answer`: 1 accepted, 0 refused (-1 until one comes).
std::function<void(bool accepted)> answerRecorder(std::shared_ptr<int> answer);
// Asks the list for its context menu at the middle of its first row; nothing for an empty list.
void openFirstRowMenu(QListWidget* list);

// The sources manager's merge: every 600 ms (the timer on `context`) the open modal dialog is
// pictured, "<base>-merge-pick.png" for the first, "<base>-merge-confirm.png" for the next; the
// first is accepted, the second rejected and, on the next turn, `end` given the run's code: 0
// when the manager's picture (`managerSaved`) and this one were written, else 3.
void answerMergeDialogs(QObject* context, const QString& base, bool managerSaved, std::function<void(int code)> end);
// The scene screenshot of the screenshot menus check: "scene <name>" noted when the picture in
// the folder is exactly 1920 x 1080, else "the scene's screenshot: <name>" a failure.
void checkSceneScreenshot(const QString& folder, const QString& name, QStringList& notes, QStringList& failures);
// The source's "audio" "gain_db"; undefined when it has none.
QJsonValue faderGain(const StateReaders& state, const QString& sourceId);

// The scene menu's "When coming from…" check on the open pop-up menu: a missing menu or submenu
// is the failure "no "When coming from…" in the scene's menu"; the pop-up is closed after.
void checkComingFromMenu(QStringList& failures);
// The submenu of `menu` reached through an entry reading `text`; null when none.
QMenu* submenuTitled(const QMenu* menu, const QString& text);
// Scrolls the nearest scroll area holding `section` so that the section is at its top; whether
// there was one.
bool scrollSectionToTop(QWidget* section);

// The fastest of three restyles, in milliseconds, of a panel of 300 controls (never drawn on
// screen, gone on return) by the application's style sheet.
double timeStyleSheetRestyle();

}  // namespace tandra::selftest
