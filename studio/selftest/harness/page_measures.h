#pragma once
// What the checks of a scrolling page measure its widgets by: whether a widget shows on the page,
// where its right edge lies in the page, and whether it is the innermost widget reaching past an
// edge (a row too wide only because of its child is passed over for the child).

class QWidget;

namespace tandra::selftest {

// Visible within the page and not a window of its own.
bool shownOnPage(const QWidget& widget, const QWidget& page);
// The x of the widget's point (width, 0) in the page: one past its last pixel column.
int rightEdgeInPage(const QWidget& widget, const QWidget& page);
// Its right edge lies beyond `limit` and none of its direct children shown on the page does.
bool innermostPast(const QWidget& widget, const QWidget& page, int limit);

}  // namespace tandra::selftest
