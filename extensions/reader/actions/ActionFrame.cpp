/*
 * Wraps a key frame's engine action in its ease. A subclass's getAction makes the plain action to
 * its value and passes it to getEasingAction, which chooses by easing type: a Bezier fed from the
 * stored parameters, a maker from the table, or no wrapper. getActionFromFrame falls back to
 * getAction, so a kind of frame that needs no source overrides getAction alone. Easing type and
 * parameters must be set before the action is built; later changes don't reach it.
 */
#include "extensions/reader/actions/ActionFrame.h"

#include <iterator>

#include "engine/actions/WKActionEase.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/base/WKLog.h"
#include "extensions/reader/actions/WKEaseBezierAction.h"
#include "extensions/reader/actions/WKEaseCircleActionIn.h"
#include "extensions/reader/actions/WKEaseCircleActionInOut.h"
#include "extensions/reader/actions/WKEaseCircleActionOut.h"
#include "extensions/reader/actions/WKEaseCubicActionIn.h"
#include "extensions/reader/actions/WKEaseCubicActionInOut.h"
#include "extensions/reader/actions/WKEaseCubicActionOut.h"
#include "extensions/reader/actions/WKEaseQuadraticActionIn.h"
#include "extensions/reader/actions/WKEaseQuadraticActionInOut.h"
#include "extensions/reader/actions/WKEaseQuadraticActionOut.h"
#include "extensions/reader/actions/WKEaseQuarticActionIn.h"
#include "extensions/reader/actions/WKEaseQuarticActionInOut.h"
#include "extensions/reader/actions/WKEaseQuinticActionIn.h"
#include "extensions/reader/actions/WKEaseQuinticActionInOut.h"
#include "extensions/reader/actions/WKEaseQuinticActionOut.h"

namespace wick {
namespace extension {

namespace {

// One signature for every ease, so that makers of different classes fit in one table.
typedef WKActionInterval* (*EaseMaker)(WKActionInterval* action);

// The result converts to the common base, so Ease has to derive from WKActionInterval.
template <class Ease>
WKActionInterval* makeEase(WKActionInterval* action) {
    return Ease::create(action);
}

// Easing types 1 to 30, in order.
const EaseMaker kEaseMakers[] = {
    &makeEase<WKEaseSineIn>,               // 1
    &makeEase<WKEaseSineOut>,              // 2
    &makeEase<WKEaseSineInOut>,            // 3
    &makeEase<WKEaseQuadraticActionIn>,    // 4
    &makeEase<WKEaseQuadraticActionOut>,   // 5
    &makeEase<WKEaseQuadraticActionInOut>, // 6
    &makeEase<WKEaseCubicActionIn>,        // 7
    &makeEase<WKEaseCubicActionOut>,       // 8
    &makeEase<WKEaseCubicActionInOut>,     // 9
    &makeEase<WKEaseQuarticActionIn>,      // 10
    &makeEase<WKEaseQuadraticActionOut>,   // 11: the editor has no quartic ease-out
    &makeEase<WKEaseQuarticActionInOut>,   // 12
    &makeEase<WKEaseQuinticActionIn>,      // 13
    &makeEase<WKEaseQuinticActionOut>,     // 14
    &makeEase<WKEaseQuinticActionInOut>,   // 15
    &makeEase<WKEaseExponentialIn>,        // 16
    &makeEase<WKEaseExponentialOut>,       // 17
    &makeEase<WKEaseExponentialInOut>,     // 18
    &makeEase<WKEaseCircleActionIn>,       // 19
    &makeEase<WKEaseCircleActionOut>,      // 20
    &makeEase<WKEaseCircleActionInOut>,    // 21
    &makeEase<WKEaseElasticIn>,            // 22
    &makeEase<WKEaseElasticOut>,           // 23
    &makeEase<WKEaseElasticInOut>,         // 24
    &makeEase<WKEaseBackIn>,               // 25
    &makeEase<WKEaseBackOut>,              // 26
    &makeEase<WKEaseBackInOut>,            // 27
    &makeEase<WKEaseBounceIn>,             // 28
    &makeEase<WKEaseBounceOut>,            // 29
    &makeEase<WKEaseBounceInOut>,          // 30
};

// Taken from the table itself, so the range check in getEasingAction follows when an ease is added
// at the end.
const int kEaseCount = static_cast<int>(std::size(kEaseMakers));

}  // namespace

// The type starts as 0, the same number as kActionFrameMove, so a subclass of another kind has to
// set its own: ActionNode files frames by it.
ActionFrame::ActionFrame() : m_frameType(0), m_frameIndex(0), m_easingType(0) {}

ActionFrame::~ActionFrame() {}

WKActionInterval* ActionFrame::getAction(float /*duration*/) {
    WKLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

WKActionInterval* ActionFrame::getActionFromFrame(float duration, ActionFrame* /*srcFrame*/) {
    return getAction(duration);
}

void ActionFrame::setEasingParameter(const std::vector<float>& parameters) {
    m_easingParameters = parameters;
}

WKActionInterval* ActionFrame::getEasingAction(WKActionInterval* action) {
    if (action == nullptr) {
        return nullptr;
    }
    if (m_easingType == -1) {
        WKEaseBezierAction* bezier = WKEaseBezierAction::create(action);
        // Starts at zero and takes at most four, so a short list is padded and a long one cut:
        // {0.2, 0.8} gives 0.2, 0.8, 0, 0.
        float p[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < 4 && i < m_easingParameters.size(); ++i) {
            p[i] = m_easingParameters[i];
        }
        bezier->setBezierParameters(p[0], p[1], p[2], p[3]);
        return bezier;
    }
    if (m_easingType >= 1 && m_easingType <= kEaseCount) {
        // Types count from 1 and the table from 0: type 4 takes entry 3, quadratic in.
        return kEaseMakers[m_easingType - 1](action);
    }
    // Type 0, types below -1 and types above 30 end here, and the caller gets back the very action
    // it passed.
    return action;
}

}  // namespace extension
}  // namespace wick
