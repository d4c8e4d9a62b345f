/*
 * Builds the tag record in two steps, construction then init, and hands it out autoreleased, so a
 * caller that keeps it must retain it.
 */
#include "extensions/reader/timeline/TimelineActionData.h"

namespace wickstudio {
namespace timeline {

TimelineActionData* TimelineActionData::create(int actionTag) {
    TimelineActionData* data = new TimelineActionData();
    if (data->init(actionTag)) {
        data->autorelease();
        return data;
    }
    // The record has not been autoreleased at this point, so a direct delete frees it exactly
    // once.
    delete data;
    return nullptr;
}

TimelineActionData::TimelineActionData() : m_actionTag(0) {}

TimelineActionData::~TimelineActionData() = default;

void TimelineActionData::setActionTag(int actionTag) { m_actionTag = actionTag; }

int TimelineActionData::getActionTag() const { return m_actionTag; }

bool TimelineActionData::init(int actionTag) {
    m_actionTag = actionTag;
    return true;
}

}  // namespace timeline
}  // namespace wickstudio
