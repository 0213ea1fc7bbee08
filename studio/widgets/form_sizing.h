#pragma once
// Tidying of finished widget trees: one label column per form with the label-to-field gap built
// into the labels, sensible minimum widths for shrinkable spin and combo boxes, wrapped text
// pinned to the height it needs, dialogs fitted to their content within the screen, and layouts
// emptied of their widgets.

#include <QString>

class QLayout;
class QWidget;

namespace tandra {

void tidyForms(QWidget* root);
void fixWrappedHeights(QWidget* root);
// True when a wrapping check box or word-wrapped label changed width or text (or is new) since
// the last `fixWrappedHeights`.
bool wrappedHeightsStale(QWidget* root);
// "240|Volume": the widget's width and its text.
QString wrappedSizeKey(const QWidget* widget);
// A width of 0 or less keeps the widget's current width.
void fitWidgetToContents(QWidget* widget, int width);
// Hides and deletes later every widget of the layout and its nested layouts, and deletes the items.
void clearLayout(QLayout* layout);

}  // namespace tandra
