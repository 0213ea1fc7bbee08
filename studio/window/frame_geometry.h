#pragma once
// The geometry behind the answers a window that draws its own frame gives the system: how small
// and how large it may be dragged, and what lies under the mouse (a resize edge or corner, the
// caption, the maximize button or the client area). Pure functions of their arguments, so the
// window-message code only converts units and codes.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace tandra {

// The values are fixed: the window maps them one by one to the system's hit-test codes.
enum class FrameHit : int {
    Client = 0,
    Caption = 1,
    MaxButton = 2,
    Left = 3,
    Right = 4,
    Top = 5,
    Bottom = 6,
    TopLeft = 7,
    TopRight = 8,
    BottomLeft = 9,
    BottomRight = 10,
};

// Physical pixels; an invalid size (or a 0 dimension) leaves the system's own default.
struct TrackSizes {
    QSize minimum{-1, -1};
    QSize maximum{-1, -1};
};

// Every function takes a device pixel ratio that is not above 0 as 1.

// Physical pixels to logical ones: floor((v + 0.5) / ratio) in each dimension.
QPoint toLogicalPoint(QPoint physical, double ratio);

// The resize edge or corner under `point` (window coordinates, the same pixels as `size` and
// `border`), or Client; corners win over edges.
FrameHit frameHitZone(QPoint point, QSize size, int border);

// Caption, MaxButton or Client for a logical point: outside `titleBar` it is the client area, on
// a valid `maxButton` the button; otherwise `isCaption` (given the point relative to the title
// bar's top-left corner) decides, and without one it is the client area.
FrameHit captionHit(QPoint point, const QRect& titleBar, const QRect& maxButton,
                    const std::function<bool(QPoint)>& isCaption);

// The widget's minimum and maximum sizes (logical; 16777215 or more is no limit) in physical
// pixels. A valid `workArea` (physical) bounds the minimum, so the window always fits its
// monitor; with no limit in either dimension the maximum stays invalid, an unlimited dimension
// of a limited maximum is 0.
TrackSizes trackSizes(QSize minimum, QSize maximum, double ratio, QSize workArea);

}  // namespace tandra
