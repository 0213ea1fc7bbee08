#pragma once
// "--inspector-narrow <folder>" [--inspector-narrow-kinds <type ids>]: a source of each of eleven
// kinds (or of those of them given, separated by ",") is added as "Narrow check <n>", selected in
// turn and shown in an inspector 600, 400 and 320 px wide, at the theme's type size and 3 px
// larger. Each page must fit its view: the widgets holding it wide or reaching past the view are
// named. One line a page, pictures of an image's, a web page's and a clip wall's pages, then
// one line a failure or "inspector-narrow: ok (<pages> pages)"; 0 without failures, else 1.
// Every wait is for the page to have settled (the layer shown, nothing left to lay out), bounded
// only against a hang.

#include <QString>
#include <QStringList>

#include <functional>

#include "selftest/registry.h"

class QScrollArea;
class QWidget;

namespace tandra::selftest {

// The eleven kinds, in the order they are added.
const QStringList& inspectorNarrowKinds();
// "<class> \"<text>\"": a label's or button's text, a number box's accessible name (else its
// text), a dropdown's current text; without any, the accessible name. Cut to 60 characters.
QString describeNarrowWidget(const QWidget& widget);
// The page (the area's content) against its view: "the page is <w> px wide in a <v> px view" with
// the innermost widgets that hold it wide, and every innermost widget reaching past the view.
QStringList checkPageFitsView(const QScrollArea& area);

// Turns the event loop until `ready` holds (when given) and a whole turn leaves the inspector's page
// as it was (its width, its view's, its size and the width it needs); false when only the bound
// against a hang ended the wait.
bool settlePage(const QWidget& panel, const QScrollArea& area, const std::function<bool()>& ready = {});

HookRow inspectorNarrowHook();

}  // namespace tandra::selftest
