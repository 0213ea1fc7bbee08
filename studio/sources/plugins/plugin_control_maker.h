#pragma once
// Controls of the studio's shared widgets (the wrapping check box, the font picker) for the plug-in
// section, which cannot make them itself: those widgets live in a library built over this one.
// Whoever hosts the sections sets the maker once; without one a kind keeps its plain control.

#include <QJsonObject>

#include <functional>

class QObject;
class QWidget;

namespace tandra {

struct PluginControl {
    QWidget* widget = nullptr;
    // Shows a typed value in the widget without anything being sent back.
    std::function<void(const QJsonObject& value)> show;
};

// Makes the control of the schema property `prop`, or a control without a widget to leave the
// kind to the section. The widget hands the user's typed value to `send`; its connections end
// with `context`.
using PluginControlMaker = std::function<PluginControl(
    const QJsonObject& prop, QObject* context, std::function<void(const QJsonObject&)> send)>;

void setPluginControlMaker(PluginControlMaker maker);
const PluginControlMaker& pluginControlMaker();

}  // namespace tandra
