#pragma once
// Keeps the mouse wheel away from value widgets (spin boxes, sliders, combo boxes, tab bars) the
// user hasn't chosen: the wheel scrolls the surrounding scroll area instead, and the widgets no
// longer take focus from the wheel. A widget takes the wheel once the user gave it the focus (a
// click, Tab or Backtab, a shortcut), never for the focus a window gives it on opening or code
// gives it; the choice outlasts a popup and a visit to another window. The program guards every window at start-up; elsewhere (a
// window's own tests) a tree is guarded by marking its root with the property "tandraWheelGuard"
// true. A subtree marked false is left out either way. One application-wide filter works.

#include <QObject>

class QWidget;

namespace tandra::wheelguard {

// Marks the widget's tree as guarded (making the filter on first use once an application exists)
// and calms the focus of the value widgets in it.
void install(QWidget* widget);
// Guards every window of the process (or, with false, only the marked trees again): a value
// widget no mark up its parents speaks for is guarded. Called once at start-up, after the
// application object exists.
void guardEveryWindow(bool on = true);
// Takes the widget's tree out of the guard.
void exempt(QWidget* widget);
// The nearest marked widget up the parents decides; a popup window ends the walk, unguarded; with
// no mark up to the window, whether every window is guarded.
bool isGuarded(QWidget* widget);
// Whether the widget has the focus and the user gave it (see above).
bool hasChosenFocus(QWidget* widget);
// A value widget: a spin box, a slider other than a scroll bar, a combo box or a tab bar.
bool isValueWidget(QObject* object);
// Wheel focus becomes strong focus; other policies stay.
void calmFocus(QWidget* widget);

class Guard : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tandra::wheelguard
