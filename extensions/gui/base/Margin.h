#pragma once

namespace wick {
namespace ui {

// The space a layout keeps around a widget, one value per side, in points.
// A plain value: copied, compared and assigned field by field.
class Margin {
public:
    constexpr Margin() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void setMargin(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    bool equals(const Margin& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }

    float left;
    float top;
    float right;
    float bottom;
};

inline constexpr Margin MarginZero{};

}  // namespace ui
}  // namespace wick
