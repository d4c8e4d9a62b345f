#pragma once

#include "engine/base/WKGeometry.h"

namespace wick {
namespace ui {

class Widget;

// What a scrolling container does with a gesture, whether the touch landed
// on the container itself or on a widget inside it. Points are world points
// in GL coordinates; phases are those of WidgetTouchEventType. A container
// that intercepts a content widget's touch may take its focus away once the
// finger has moved far enough, and then scroll with it.
class UIScrollInterface {
public:
    virtual ~UIScrollInterface() {}

    virtual void handlePressLogic(const WKPoint& touchPoint) = 0;
    virtual void handleMoveLogic(const WKPoint& touchPoint) = 0;
    virtual void handleReleaseLogic(const WKPoint& touchPoint) = 0;
    virtual void interceptTouchEvent(int handleState, Widget* sender, const WKPoint& touchPoint) = 0;
};

}  // namespace ui
}  // namespace wick
