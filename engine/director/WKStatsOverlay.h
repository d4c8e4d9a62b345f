#pragma once

#include <string>

#include "engine/base/wkTypes.h"
#include "engine/director/WKFrameStats.h"
#include "engine/nodes/WKNode.h"

namespace wick {

class WKDrawNode;
class WKLabelTTF;

// The frame statistics panel the director draws over the scene, in the top
// left corner of the visible area: a graph of the last frames' wall times,
// each bar stacked by phase in the phase's colour (phaseColour), against
// a line at the frame's budget (the animation interval; the graph's top is
// twice the budget), and under it the figures of WKFrameStatsReport as
// text, refreshed twice a second of real time.
//
// Sized at the screen's density: one unit of the panel is a whole number
// of the frame's pixels (the view's pixels a point, rounded, at least 1),
// so the text is rendered at 1x, 2x or 3x its pixel size and stays sharp.
// Drawn in two draws of its own (the graph, one shape node; the text, one
// label), made after the statistics took the frame's draws, so it never
// counts itself. Main thread only.
class WKStatsOverlay : public WKNode {
public:
    // Pixels of one unit of the panel at the density (the text is
    // kTextUnits units high).
    static const int kGraphFrames = 180;
    static constexpr float kTextUnits = 10.0f;
    static constexpr float kGraphUnitsHigh = 60.0f;
    static constexpr float kPanelUnitsWide = 300.0f;

    static WKStatsOverlay* create();
    bool init() override;

    // Lays out the panel for the view's density and the visible area, and
    // makes the graph of the frames so far; the text when due (or now).
    void refresh(bool textNow = false);

    // The panel's size in points, as last laid out.
    WKSize getPanelSize() const { return m_panelSize; }
    // The whole number of pixels one unit of the panel takes.
    int getDensity() const { return m_density; }
    const std::string& getText() const { return m_text; }

    // The colour each phase is drawn in (the key: input grey, watch
    // violet, fixed steps blue, update green, draw orange, present red,
    // end brown).
    static wkColor4F phaseColour(WKFramePhase phase);
    // The text shown for a report.
    static std::string describe(const WKFrameStatsReport& report);

private:
    WKDrawNode* m_graph = nullptr;
    WKLabelTTF* m_label = nullptr;
    std::string m_text;
    double m_textAt = -1.0;
    int m_density = 0;
    WKSize m_panelSize;
};

}  // namespace wick
