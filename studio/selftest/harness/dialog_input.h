#pragma once
// Steps that act on dialogs and input fields as a user would: fields found by their accessible
// name, typed into so that the field's own handlers run, default buttons pressed, message boxes
// answered, a colour dialog scrubbed, and the widgets of a class clicked.

#include <QString>
#include <QStringList>

#include <memory>

class QColorDialog;
class QLineEdit;
class QObject;
class QWidget;

namespace tandra::selftest {

// The first line edit under `root` whose accessible name is exactly `name`; null when none.
QLineEdit* lineEditNamed(const QWidget* root, const QString& name);
// Sets the text, then tells the field it was edited, as typing would.
void typeInto(QLineEdit* field, const QString& text);
// Clicks every push button under `root` that is its dialog's default.
void pressDefaultButtons(const QWidget* root);
// The text typed into the first line edit of the open pop-up; whether there was one.
bool typeIntoPopup(const QString& text);
// Clicks every visible widget under `root` of the class (by QObject::inherits) as a button.
int clickVisibleOfClass(const QWidget* root, const char* className);
// Accepts the open modal dialog when it is of the class; whether it was.
bool acceptModalOfClass(const char* className);

// The sign-in check's value split at ":" into the name, the password and the one-time code (empty
// fields kept, a fourth and later left out).
QStringList signInFields(const QString& value);
// With two or more fields: the name into the field named "Username or email", the password into
// "Password", then the dialog's default pressed. Whether it was (a missing field does nothing).
bool fillSignIn(const QWidget* dialog, const QStringList& fields);
// With three or more: the code into "Code", then the default pressed; whether it was.
bool fillSignInCode(const QWidget* dialog, const QStringList& fields);

// Every 100 ms for 20 ticks (the timer on `context`): an open message box is rejected and
// `asked` set.
void answerMessageBoxes(QObject* context, std::shared_ptr<bool> asked);

// The colour dialog's two scrub bursts, armed at once on the dialog: 60 colours 16 ms apart
// (hue n * 5 + 20, saturation 190, value 245), then 20 colours 45 ms apart (hue n * 7 + 200,
// saturation 160, value 235), each through the dialog's current colour.
void scrubColourFirstBurst(QColorDialog* dialog);
void scrubColourSecondBurst(QColorDialog* dialog);

}  // namespace tandra::selftest
