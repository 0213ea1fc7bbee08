#pragma once
// The picture steps hooks take in the middle of their work or under names of their own: a widget
// or the open modal window pictured and the run going on (closed or left open), a button's menu,
// pictures named after the run's picture path, and the exits that weigh a flag or a result beside
// the picture. Exits give 0 when the picture was written, 3 otherwise, unless said.

#include <QJsonObject>
#include <QString>

#include "selftest/harness/steps.h"

class QDialog;
class QPushButton;
class QWidget;

namespace tandra::selftest {

// The path with its ".png" ending replaced by `ending` ("-menu.png"); a path not ending in ".png"
// stays as it is (a later picture then takes its place).
QString pictureWithEnding(const QString& path, const QString& ending);
// The path with `suffix` added ("-confirm.png").
QString pictureWithSuffix(const QString& path, const QString& suffix);

// The widget pictured, then closed; the run goes on. Whether it was written (false without one).
bool savePictureThenClose(QWidget* widget, const QString& path);
// The open modal window pictured and left open; the run goes on. False, nothing done, without one.
bool saveModalLeftOpen(const WindowMatch& match, const QString& path);
// The open modal window pictured and closed; the run goes on. False, nothing done, without one.
bool saveModalThenClose(const WindowMatch& match, const QString& path);
// The button's drop-down menu pictured at the path ending in "-menu.png"; false without a menu.
bool saveButtonMenu(const QPushButton* button, const QString& path);

// The widget pictured at the path ending in `ending` ("-applied.png"); 3 without a widget.
int saveWithEndingAndExit(QWidget* widget, const QString& path, const QString& ending);
// Only when `flagged` (the hook's arming step set it): the widget pictured at the path ending in
// "-2.png". 3, nothing written, when the flag isn't set.
int saveFlaggedSecondAndExit(QWidget* widget, const QString& path, bool flagged);
// The dialog pictured at the path + "-confirm.png", then rejected (also when the picture failed);
// 0 only when `flag` is set and the picture was written.
int saveConfirmAndReject(QDialog* dialog, const QString& path, bool flag);
// The widget pictured as "<folder>/presets.png"; `ok` stays set only when it was written. 0 when
// `ok` is set after it, else 6.
int savePresetsAndExit(QWidget* widget, const QString& folder, bool& ok);
// The widget pictured; 0 when the result's "ok" is true (whatever the picture did), else 3.
int saveAndExitByResult(QWidget* widget, const QString& path, const QJsonObject& result);

}  // namespace tandra::selftest
