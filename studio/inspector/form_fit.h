#pragma once
// Fitting a form to its width after it is built or resized: one label column per form block,
// number boxes and lists wide enough for what they show, and wrapped labels as tall as their text
// needs at the width they have.

class QComboBox;
class QWidget;

namespace tandra {

// Every form block under the widget: long rows wrap, labels share the widest label's width plus
// the block's gap (a wrapped label keeps the gap as its margin on the field side); Ignored-width
// spin boxes fit a sample value with their prefix and suffix; content-sized lists get a minimum
// width of at most seven characters.
void alignFormLabels(QWidget* widget);
// Every word-wrapped label with a width: its fixed height is what that width needs. The property
// "tandraWrappedSizedFor" records the width and text it was sized for ("<width>|<text>").
void fitWrappedHeights(QWidget* widget);
// Whether a wrapped label under the widget was never sized or was sized for another width or text.
bool wrappedHeightsStale(QWidget* widget);

// A device list's popup is at least as wide as its widest entry plus 48 pixels, at most 640, so a
// long device name shows whole though the box itself stays as narrow as the form.
void widenPopup(QComboBox* combo);

}  // namespace tandra
