#pragma once
// Rounded corners for the docked panels: four small widgets on top of each panel's corners paint,
// in the window's colour, what lies outside a rounded rectangle, and the arc of the panel's
// outline. Sizes and colours come from the theme ("radius.panel", "metric.border",
// "color.window", "color.border").

class QWidget;

namespace tandra {
class DockLayer;
}

namespace tandra::dockcorners {

// Gives corners to every panel of the layer now and to every panel added to it later.
void install(DockLayer* layer);
// Gives the widget its corners unless it has them ("tandraDockCorners").
void attach(QWidget* widget);

}  // namespace tandra::dockcorners
