/*
 * Draws a panel showing where frame time goes: stacked bars for recent frames above a block of
 * text figures. init makes the shape node once, and refresh does the rest on each call: it works
 * out the size of a unit, replaces the label if the density changed, rewrites the text when due
 * and redraws the graph from nothing. describe and phaseColour are pure helpers that read no panel
 * state. init must have succeeded before refresh, which uses m_graph without a null check.
 */
#include "engine/director/WKStatsOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/director/WKDirector.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/render/WKDrawNode.h"

namespace wick {

namespace {

// Text lines under the graph, and the space around them, in units.
const int kTextLines = 10;
const float kMargin = 4.0f;
const double kTextEverySeconds = 0.5;

// Counts in binary megabytes: 1572864 bytes give 1.5.
double megabytes(unsigned long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

WKStatsOverlay* WKStatsOverlay::create() {
    WKStatsOverlay* overlay = new WKStatsOverlay();
    if (overlay->init()) {
        overlay->autorelease();
        return overlay;
    }
    delete overlay;
    return nullptr;
}

bool WKStatsOverlay::init() {
    if (!WKNode::init()) {
        return false;
    }
    // The pointer is kept without a retain of its own, so the node has to stay a child of the
    // panel for as long as refresh draws into it.
    m_graph = WKDrawNode::create();
    if (!m_graph) {
        return false;
    }
    addChild(m_graph);
    return true;
}

// The table is indexed by the phase's number, so its rows must stay in the order of the enum. A
// number outside the range gets the first row's grey.
wkColor4F WKStatsOverlay::phaseColour(WKFramePhase phase) {
    static const wkColor4F kColours[kWKFramePhaseCount] = {
        {0.62f, 0.62f, 0.62f, 1.0f},  // input
        {0.70f, 0.45f, 0.95f, 1.0f},  // watch
        {0.25f, 0.55f, 1.00f, 1.0f},  // fixed steps
        {0.30f, 0.85f, 0.35f, 1.0f},  // update
        {1.00f, 0.62f, 0.15f, 1.0f},  // draw
        {0.95f, 0.25f, 0.25f, 1.0f},  // present
        {0.60f, 0.42f, 0.28f, 1.0f},  // end
    };
    return phase >= 0 && phase < kWKFramePhaseCount ? kColours[phase] : kColours[0];
}

std::string WKStatsOverlay::describe(const WKFrameStatsReport& r) {
    const WKFrameFigures& f = r.frame;
    const WKFrameFigures& m = r.mean;
    const WKFrameState& s = r.state;
    // A negative count means there is no figure, and the dash stays. A count of 0 is a real figure
    // and prints as 0.
    char sounds[96] = "-";
    if (s.soundsPlaying >= 0) {
        int at = std::snprintf(sounds, sizeof sounds, "%d", s.soundsPlaying);
        for (const auto& bus : s.soundsPerBus) {
            // snprintf returns the length it wanted to write, so after a cut, at can lie past the
            // end of the buffer. The check then skips the remaining buses; without it the size
            // left would wrap round to a huge number.
            if (at > 0 && static_cast<size_t>(at) < sizeof sounds) {
                at += std::snprintf(sounds + at, sizeof sounds - static_cast<size_t>(at), " %s %d",
                                    bus.first.c_str(), bus.second);
            }
        }
    }
    char resident[32] = "-";
    if (s.residentBytes >= 0) {
        std::snprintf(resident, sizeof resident, "%.1f MB",
                      megabytes(static_cast<unsigned long long>(s.residentBytes)));
    }
    // Lines of at most 46 characters: the panel is 300 units wide, a
    // character of the 10-unit monospace text about 6.
    char text[1024];
    // Ten lines, which must agree with kTextLines because that count sets the panel's height. The
    // sounds are cut to 38 characters, so with the word before them that line has at most 45. The
    // texture megabytes include the atlas pages, and atlasFilled is a fraction: 0.5 prints as 50%.
    std::snprintf(text, sizeof text,
                  "frame %.2f ms  cpu %.2f  worst %.2f\n"
                  "mean %.2f ms  budget %.2f  steps %u\n"
                  "input %.2f watch %.2f fixed %.2f update %.2f\n"
                  "draw %.2f present %.2f end %.2f\n"
                  "draws %u quads %u vertices %u GL %u\n"
                  "texture binds %u programs %u labels %u\n"
                  "textures %u %.1f MB  pages %u %.0f%% full\n"
                  "render textures %u  saves %u\n"
                  "sounds %.38s\n"
                  "resident %s",
                  f.wallMs, f.cpuMs, r.worst.wallMs, m.wallMs, r.budgetMs, f.fixedSteps,
                  f.phaseMs[kWKFramePhaseInput], f.phaseMs[kWKFramePhaseWatch], f.phaseMs[kWKFramePhaseFixedSteps],
                  f.phaseMs[kWKFramePhaseUpdate], f.phaseMs[kWKFramePhaseDraw], f.phaseMs[kWKFramePhasePresent],
                  f.phaseMs[kWKFramePhaseEnd], f.draws, f.quads, f.vertices, f.glCalls, f.textureChanges,
                  f.programChanges, f.labelsShaped, s.textures, megabytes(s.textureBytes + s.atlasPageBytes),
                  s.atlasPages, 100.0 * static_cast<double>(s.atlasFilled), s.renderTextures, s.savesInFlight, sounds,
                  resident);
    return text;
}

void WKStatsOverlay::refresh(bool textNow) {
    WKDirector* director = WKDirector::sharedDirector();
    const float pixelsPerPoint = director->getPixelsPerPoint();
    // At 2.6 pixels a point the density is 3 and a unit is 3 / 2.6, about 1.15 points, which is
    // exactly 3 pixels. A scale below 0.5 rounds to 0 and is raised to 1.
    const int density = std::max(1, static_cast<int>(std::lround(pixelsPerPoint)));
    const float unit = static_cast<float>(density) / pixelsPerPoint;  // points a unit
    WKEGLViewProtocol* view = director->getOpenGLView();
    const WKSize visible = view ? view->getVisibleSize() : director->getWinSize();
    const WKPoint origin = view ? view->getVisibleOrigin() : WKPoint(0, 0);

    // A line of the text takes about 1.25 of its size: room for 1.35.
    const float textHigh = kTextUnits * static_cast<float>(kTextLines) * 1.35f;
    // The three margins lie above the graph, between graph and text, and below the text: 60 + 135
    // + 12 = 207 units high.
    m_panelSize = WKSize(kPanelUnitsWide * unit, (kGraphUnitsHigh + textHigh + 3 * kMargin) * unit);
    const float left = origin.x;
    const float top = origin.y + visible.height;

    // The font size is fixed when the label is made, so a new density needs a new label. A label
    // that could not be made is tried again on the next call.
    if (density != m_density || !m_label) {
        m_density = density;
        if (m_label) {
            m_label->removeFromParentWithCleanup(true);
        }
        m_label = WKLabelTTF::create(m_text.c_str(), "monospace", kTextUnits * unit);
        if (m_label) {
            // Anchored by its top left corner, so the text grows downwards from the position set
            // below, however many lines it has.
            m_label->setAnchorPoint(WKPoint(0, 1));
            addChild(m_label);
        }
        textNow = true;
    }
    if (m_label) {
        m_label->setPosition(WKPoint(left + kMargin * unit, top - (kGraphUnitsHigh + 2 * kMargin) * unit));
    }

    const double now = WKFrameStats::wallNow();
    // With the text last written at 10.0 s, the next is due at 10.5 s. In between, the label keeps
    // its old figures while the graph is still redrawn.
    if (m_label && (textNow || m_textAt < 0.0 || now - m_textAt >= kTextEverySeconds)) {
        m_textAt = now;
        m_text = describe(director->getFrameStats());
        m_label->setString(m_text.c_str());
    }

    // The graph: the panel, the bars, the budget line.
    m_graph->clear();
    const float bottom = top - m_panelSize.height;
    m_graph->drawRect(WKPoint(left, bottom), WKPoint(left + m_panelSize.width, top), wkc4f(0.0f, 0.0f, 0.0f, 0.72f),
                      0.0f, wkc4f(0, 0, 0, 0));
    const float graphLeft = left + kMargin * unit;
    const float graphBottom = top - (kGraphUnitsHigh + kMargin) * unit;
    const float graphHigh = kGraphUnitsHigh * unit;
    const float barWide = (kPanelUnitsWide - 2 * kMargin) * unit / static_cast<float>(kGraphFrames);
    const double budget = 1000.0 * director->getAnimationInterval();
    // Height for one millisecond. At a budget of 16 ms it is 60 / 32 = 1.875 units, so a 16 ms
    // frame reaches 30 units, half the graph. With no budget the scale is 0 and no bars appear.
    const double scale = budget > 0.0 ? graphHigh / (2.0 * budget) : 0.0;
    const std::vector<WKFrameFigures> frames = WKFrameStats::history();
    const size_t shown = std::min(frames.size(), static_cast<size_t>(kGraphFrames));
    for (size_t i = 0; i < shown; ++i) {
        const WKFrameFigures& f = frames[frames.size() - shown + i];
        // The newest at the right.
        const float x = graphLeft + barWide * static_cast<float>(kGraphFrames - shown + i);
        float y = graphBottom;
        for (int p = 0; p < kWKFramePhaseCount && y < graphBottom + graphHigh; ++p) {
            // A phase that would pass the top is cut there, and the loop then ends, so a very long
            // frame fills its slot without leaving the graph.
            const float h = std::min(static_cast<float>(f.phaseMs[p] * scale), graphBottom + graphHigh - y);
            if (h > 0.0f) {
                m_graph->drawRect(WKPoint(x, y), WKPoint(x + barWide, y + h),
                                  phaseColour(static_cast<WKFramePhase>(p)), 0.0f, wkc4f(0, 0, 0, 0));
                y += h;
            }
        }
    }
    // Half the height is the budget because the scale puts twice the budget at the top. Drawn
    // last, the line stays visible over the bars.
    const float budgetY = graphBottom + graphHigh / 2.0f;
    m_graph->drawRect(WKPoint(graphLeft, budgetY - 0.5f * unit),
                      WKPoint(graphLeft + barWide * kGraphFrames, budgetY + 0.5f * unit),
                      wkc4f(1.0f, 1.0f, 1.0f, 0.85f), 0.0f, wkc4f(0, 0, 0, 0));
}

}  // namespace wick
