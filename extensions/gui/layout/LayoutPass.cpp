#include "extensions/gui/layout/LayoutPass.h"

#include <functional>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/layout/Layout.h"

namespace wick {
namespace ui {

namespace {

LinearLayoutParameter* linearParameterOf(Widget* child) {
    return dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(kLayoutParameterLinear));
}

RelativeLayoutParameter* relativeParameterOf(Widget* child) {
    return dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(kLayoutParameterRelative));
}

// Which margins an alignment applies: x +1 adds the left margin, -1
// subtracts the right one; y -1 subtracts the top margin, +1 adds the
// bottom one. Each alignment moves a widget away from what it aligns to.
struct MarginSides {
    signed char x;
    signed char y;
};

const MarginSides kMarginSides[22] = {
    {1, -1},  {1, -1}, {0, -1}, {-1, -1}, {1, 0},  {0, 0},  {-1, 0}, {1, 1},  {0, 1},  {-1, 1}, {1, 1},
    {0, 1},   {-1, 1}, {-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0},  {1, 1},  {1, -1}, {0, -1}, {-1, -1},
};

// A sibling's edges and size, as the relative alignments read them.
struct SiblingBox {
    float left, right, top, bottom, width, height;
};

bool isAgainstSibling(int align) {
    return align >= kRelativeLocationAboveLeftAlign && align <= kRelativeLocationBelowRightAlign;
}

// Places one child by its alignment, against the layout of the given size
// or against the sibling (none: the alignments to a sibling put the child at
// the origin), then moves it by its own margins.
void placeRelativeChild(Widget* child, const RelativeLayoutParameter* parameter, Widget* sibling,
                        const WKSize& layoutSize) {
    const float W = layoutSize.width;
    const float H = layoutSize.height;
    const int align = parameter->getAlign();
    const bool againstSibling = isAgainstSibling(align);
    SiblingBox s = {0, 0, 0, 0, 0, 0};
    if (sibling) {
        s = {sibling->getLeftInParent(), sibling->getRightInParent(), sibling->getTopInParent(),
             sibling->getBottomInParent(), sibling->getSize().width, sibling->getSize().height};
    }
    const WKPoint anchor = child->getAnchorPoint();
    const float ax = anchor.x, ay = anchor.y;
    const float cw = child->getSize().width, ch = child->getSize().height;
    const float parentLeft = ax * cw;
    const float parentCentreX = W * 0.5f - cw * (0.5f - ax);
    const float parentRight = W - (1.0f - ax) * cw;
    const float parentTop = H - (1.0f - ay) * ch;
    const float parentCentreY = H * 0.5f - ch * (0.5f - ay);
    const float parentBottom = ay * ch;

    float x = 0.0f, y = 0.0f;
    switch (align) {
        case kRelativeAlignNone:
        case kRelativeAlignParentTopLeft: x = parentLeft; y = parentTop; break;
        case kRelativeAlignParentTopCenterHorizontal: x = parentCentreX; y = parentTop; break;
        case kRelativeAlignParentTopRight: x = parentRight; y = parentTop; break;
        case kRelativeAlignParentLeftCenterVertical: x = parentLeft; y = parentCentreY; break;
        case kRelativeAlignParentCenter: x = parentCentreX; y = parentCentreY; break;
        case kRelativeAlignParentRightCenterVertical: x = parentRight; y = parentCentreY; break;
        case kRelativeAlignParentLeftBottom: x = parentLeft; y = parentBottom; break;
        case kRelativeAlignParentBottomCenterHorizontal: x = parentCentreX; y = parentBottom; break;
        case kRelativeAlignParentRightBottom: x = parentRight; y = parentBottom; break;
        default: break;
    }
    if (againstSibling && sibling) {
        const float aboveY = s.top + ay * ch;
        const float belowY = s.bottom - (1.0f - ay) * ch;
        const float topAlignedY = s.top - (1.0f - ay) * ch;
        const float centredY = s.bottom + s.height * 0.5f + ay * ch - ch * 0.5f;
        const float bottomAlignedY = s.bottom + ay * ch;
        const float leftAlignedX = s.left + ax * cw;
        const float centredX = s.left + s.width * 0.5f + ax * cw - cw * 0.5f;
        const float rightAlignedX = s.right - (1.0f - ax) * cw;
        const float leftOfX = s.left - (1.0f - ax) * cw;
        const float rightOfX = s.right + ax * cw;
        switch (align) {
            case kRelativeLocationAboveLeftAlign: x = leftAlignedX; y = aboveY; break;
            case kRelativeLocationAboveCenter: x = centredX; y = aboveY; break;
            case kRelativeLocationAboveRightAlign: x = rightAlignedX; y = aboveY; break;
            case kRelativeLocationLeftOfTopAlign: x = leftOfX; y = topAlignedY; break;
            case kRelativeLocationLeftOfCenter: x = leftOfX; y = centredY; break;
            case kRelativeLocationLeftOfBottomAlign: x = leftOfX; y = bottomAlignedY; break;
            case kRelativeLocationRightOfTopAlign: x = rightOfX; y = topAlignedY; break;
            case kRelativeLocationRightOfCenter: x = rightOfX; y = centredY; break;
            case kRelativeLocationRightOfBottomAlign: x = rightOfX; y = bottomAlignedY; break;
            case kRelativeLocationBelowLeftAlign: x = leftAlignedX; y = belowY; break;
            case kRelativeLocationBelowCenter: x = centredX; y = belowY; break;
            case kRelativeLocationBelowRightAlign: x = rightAlignedX; y = belowY; break;
            default: break;
        }
    }
    if (align >= 0 && align <= kRelativeLocationBelowRightAlign) {
        const Margin& margin = parameter->getMargin();
        const MarginSides sides = kMarginSides[align];
        x += sides.x > 0 ? margin.left : sides.x < 0 ? -margin.right : 0.0f;
        y += sides.y > 0 ? margin.bottom : sides.y < 0 ? -margin.top : 0.0f;
    }
    child->setPosition(WKPoint(x, y));
}

}  // namespace

void LayoutPass::place(Layout* layout) {
    switch (layout->getLayoutType()) {
        case kLayoutLinearVertical:
            placeLinearVertical(layout);
            break;
        case kLayoutLinearHorizontal:
            placeLinearHorizontal(layout);
            break;
        case kLayoutRelative:
            placeRelative(layout);
            break;
        default:
            break;
    }
}

void LayoutPass::placeLinearVertical(Layout* layout) {
    const WKSize layoutSize = layout->getSize();
    float top = layoutSize.height;
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(layout->getChildren(), object) {
        Widget* child = static_cast<Widget*>(object);
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (parameter == nullptr) {
            continue;
        }
        const WKPoint anchor = child->getAnchorPoint();
        const WKSize size = child->getSize();
        float x = anchor.x * size.width;
        float y = top - (1.0f - anchor.y) * size.height;
        switch (parameter->getGravity()) {
            case kLinearGravityRight:
                x = layoutSize.width - (1.0f - anchor.x) * size.width;
                break;
            case kLinearGravityCenterHorizontal:
                x = layoutSize.width / 2.0f - size.width * (0.5f - anchor.x);
                break;
            default:
                break;
        }
        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(WKPoint(x, y));
        top = child->getBottomInParent() - margin.bottom;
    }
}

void LayoutPass::placeLinearHorizontal(Layout* layout) {
    const WKSize layoutSize = layout->getSize();
    float left = 0.0f;
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(layout->getChildren(), object) {
        Widget* child = static_cast<Widget*>(object);
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (parameter == nullptr) {
            continue;
        }
        const WKPoint anchor = child->getAnchorPoint();
        const WKSize size = child->getSize();
        float x = left + anchor.x * size.width;
        float y = layoutSize.height - (1.0f - anchor.y) * size.height;
        switch (parameter->getGravity()) {
            case kLinearGravityBottom:
                y = anchor.y * size.height;
                break;
            case kLinearGravityCenterVertical:
                y = layoutSize.height / 2.0f - size.height * (0.5f - anchor.y);
                break;
            default:
                break;
        }
        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(WKPoint(x, y));
        left = child->getRightInParent() + margin.right;
    }
}

void LayoutPass::placeRelative(Layout* layout) {
    WKArray* children = layout->getChildren();
    const int count = static_cast<int>(children ? children->count() : 0);
    std::vector<Widget*> widgets;
    std::vector<RelativeLayoutParameter*> parameters;
    widgets.reserve(static_cast<size_t>(count));
    parameters.reserve(static_cast<size_t>(count));
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(children, object) {
        Widget* child = static_cast<Widget*>(object);
        RelativeLayoutParameter* parameter = relativeParameterOf(child);
        if (parameter) {
            parameter->setPlaced(false);
        }
        widgets.push_back(child);
        parameters.push_back(parameter);
    }

    // A name stands for the first child carrying it. The names live in the
    // parameters, which nothing renames during the pass.
    std::unordered_map<std::string_view, int> byName;
    byName.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (parameters[i] && parameters[i]->getRelativeName()[0] != '\0') {
            byName.emplace(parameters[i]->getRelativeName(), i);
        }
    }

    // A child waits on its sibling's parameter, not on the sibling itself:
    // a parameter shared by several children counts as placed once the first
    // of them is. The children waiting on one parameter are chained from the
    // first child that holds it.
    std::unordered_map<const RelativeLayoutParameter*, int> holder;
    std::vector<int> sibling(static_cast<size_t>(count), -1);
    std::vector<int> firstWaiter(static_cast<size_t>(count), -1);
    std::vector<int> nextWaiter(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        if (parameters[i]) {
            holder.emplace(parameters[i], i);
        }
    }

    // The order the sweeps place children in: children are visited in array
    // order, sweep after sweep, and a child is placed at the first visit
    // that finds its sibling placed. A child that becomes ready when the
    // child at index i is placed is therefore placed later in the same sweep
    // when it comes after i, in the next sweep otherwise. Placing in
    // (sweep, index) order gives exactly the sweeps' placements, in their
    // order, without running a sweep that places nothing new.
    using Visit = std::pair<int, int>;  // (sweep, child index)
    std::priority_queue<Visit, std::vector<Visit>, std::greater<Visit>> ready;
    for (int i = 0; i < count; ++i) {
        RelativeLayoutParameter* parameter = parameters[i];
        if (parameter == nullptr) {
            continue;
        }
        const char* relativeTo = parameter->getRelativeToWidgetName();
        if (relativeTo[0] != '\0') {
            const auto found = byName.find(relativeTo);
            if (found != byName.end()) {
                sibling[i] = found->second;
            }
        }
        if (isAgainstSibling(parameter->getAlign()) && sibling[i] >= 0) {
            const int waitedOn = holder.at(parameters[sibling[i]]);
            nextWaiter[i] = firstWaiter[waitedOn];
            firstWaiter[waitedOn] = i;
        } else {
            ready.push(Visit(0, i));
        }
    }

    const WKSize layoutSize = layout->getSize();
    int placed = 0;
    while (!ready.empty()) {
        const Visit visit = ready.top();
        ready.pop();
        const int i = visit.second;
        RelativeLayoutParameter* parameter = parameters[i];
        // Another child holding the same parameter was placed first.
        if (parameter->isPlaced()) {
            continue;
        }
        placeRelativeChild(widgets[i], parameter, sibling[i] >= 0 ? widgets[sibling[i]] : nullptr, layoutSize);
        parameter->setPlaced(true);
        ++placed;
        for (int w = firstWaiter[holder.at(parameter)]; w >= 0; w = nextWaiter[w]) {
            ready.push(Visit(w > i ? visit.first : visit.first + 1, w));
        }
    }

    // What is left can never be placed: names forming a cycle, a name naming
    // itself, a child waiting on one of those, or a child without a relative
    // parameter. They keep their positions.
    const int unplaced = count - placed;
    if (unplaced > 0) {
        WKLog("Layout %s: %d child(ren) could not be placed relative to each other",
              HostQuote::quoted(layout->getName()).c_str(), unplaced);
    }
}

}  // namespace ui
}  // namespace wick
