#pragma once

#include <string>

#include <rapidjson/document.h>

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKScheduler;

namespace extension {

class ActionNode;
class ActionTagIndex;
class CsbLoader;
struct CsbNode;

// One named animation of a GUI file: its loop flag, its unit time (seconds
// per editor frame, 0.1 until read) and one ActionNode per animated widget.
// Loading builds every node's actions with the object's unit time and sets
// the total time to the longest frame span of the nodes times the unit time.
//
// The two file forms differ where "unittime" is absent: JSON reads it as 0
// (every duration of the object becomes 0), binary keeps 0.1. In binary,
// "loop" is true only for the number 1, and a text that is no number reads
// as 0 (TextNumber).
//
// Playing a whole object is not offered: the nodes are the entry points.
// The flags, time and pointer kept for such playback are set up and never
// used.
class ActionObject : public WKObject {
public:
    ActionObject();
    ~ActionObject() override;

    // A null name clears it.
    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool loop) { m_loop = loop; }
    bool getLoop() const { return m_loop; }
    // Stores the unit time (negative or NaN counts as 0) and hands it to
    // every node, which rebuilds its actions.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_unitTime; }
    float getTotalTime() const { return m_totalTime; }
    // The nodes in file order.
    WKArray* getActionNodeList() const { return m_pActionNodeList; }

    // Reads one element of the "actionlist" array: "name", "loop",
    // "unittime" and the "actionnodelist" tracks, whose targets are looked
    // up under `root`.
    void initWithDictionary(const rapidjson::Value& dic, WKObject* root);
    // Reads one child of a binary "actionlist" node, key by key.
    void initWithBinary(const CsbLoader* loader, const CsbNode* node, WKObject* root);
    // The same two with the tracks' widgets found in an index of the tree
    // made once for the whole file.
    void initWithDictionary(const rapidjson::Value& dic, const ActionTagIndex& index);
    void initWithBinary(const CsbLoader* loader, const CsbNode* node, const ActionTagIndex& index);

protected:
    // Builds the new node's actions, appends it and widens the largest span.
    void addActionNode(ActionNode* node, long long* largestSpan);
    void finishLoading(long long largestSpan);

    WKArray* m_pActionNodeList;
    std::string m_name;
    bool m_loop;
    bool m_pause;
    bool m_playing;
    float m_unitTime;
    float m_currentTime;
    WKScheduler* m_pScheduler;
    WKObject* m_pPlaybackTarget;
    float m_totalTime;
};

}  // namespace extension
}  // namespace wick
