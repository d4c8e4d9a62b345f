#pragma once

#include "engine/base/WKObject.h"

namespace wickstudio {
namespace timeline {

// A reference-counted record of one timeline action tag. The common widget
// reader hangs one on every widget it reads from JSON as the node's user
// object, so later code can find a widget's timeline tag there; it is apart
// from the widget's own action tag, which the editor action tracks use.
class TimelineActionData : public wick::WKObject {
public:
    // A new autoreleased record holding the tag, or null when init fails.
    static TimelineActionData* create(int actionTag);

    TimelineActionData();
    ~TimelineActionData() override;

    virtual void setActionTag(int actionTag);
    virtual int getActionTag() const;
    // Stores the tag; always succeeds.
    virtual bool init(int actionTag);

private:
    int m_actionTag;
};

}  // namespace timeline
}  // namespace wickstudio
