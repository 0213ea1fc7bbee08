#pragma once
// A dialog that stays at least as large as its contents ask. A dialog given a minimum width of
// its own no longer takes its layout's minimum size, so wrapped text and rows shown later could
// be cut or overlap: this keeps the minimum width at the larger of a floor and the layout's, and
// the minimum height at what the layout needs at the dialog's width, after every layout, font,
// style or width change, growing the dialog when it is lower.

class QWidget;

namespace tandra {

void keepFittingContents(QWidget* dialog, int floorWidth);

}  // namespace tandra
