// shaped-text: text set as its fonts intend, each point checked by the
// program itself on the glyphs the engine lays out and on the frame it
// shows, one line each ("ok: ..." or "FAILED: ..."), and status 1 if any
// failed:
//
//   shaped-text --headless --frames 20
//
//  - "AVATAR" in Nimbus Sans at 100 points is as wide as the font's own
//    kerning makes it (368 pixels, within 2), and its ink ends there;
//  - "office" draws 4 glyphs (the "ffi" ligature);
//  - the Arabic word "salam" draws right to left in 3 glyphs (lam-alef);
//  - a Japanese paragraph wraps between ideographs within its width, no
//    line starting with the full stop, its ink inside the width;
//  - a Hindi word draws no missing-glyph box in a Latin font: its letters
//    come from a face the machine has for the script;
//  - the labels, unchanged over 20 frames, shape and render nothing again;
//  - a text field's caret, stepped through "salam abc" as it is seen, is
//    drawn where it stands: past the space from the end of "abc", then at
//    the left end, before "a";
//  - its selection, stretched two characters right from there ("ab"), is
//    drawn in one piece behind them; set over alef, meem, the space and
//    "a", it shows in two pieces, "a" standing apart at the left;
//  - two flags and U+FFFF pasted into the field show (a flag's regional
//    indicators once ended the program), and deleting backwards takes a
//    flag whole.
//
// After the checks the field stays in focus: what is typed into it (in a
// window) is said on a line of its own, "typed into the field: \"...\"",
// each time it changes.
//
// The fonts are those scripts/setup installs: Nimbus Sans (fonts-urw-base35),
// DejaVu Sans, Lohit Devanagari and WenQuanYi Micro Hei.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const int kWide = 640;
const int kHigh = 360;
WKLauncher* s_launcher = nullptr;
int s_failures = 0;
int s_reported = 0;
const int kChecks = 11;

void report(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    s_failures += ok ? 0 : 1;
    ++s_reported;
}

std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const std::u32string kAvatar = U"AVATAR";
const std::u32string kOffice = U"office";
const std::u32string kSalam = U"سلام";
// "The weather is fine today. Let's take a walk in the park."
const std::u32string kJapanese = U"今日はいい天気です。公園へ散歩に行きましょう。";
const std::u32string kHindi = U"हिन्दी";
const std::u32string kMixed = U"سلام abc";

// The glyphs a text draws in a font at a size, as a label lays them out.
std::vector<WKTextGlyph> glyphsOf(const char* font, int size, const std::u32string& text, double width = 0) {
    WKTextRenderer renderer;
    if (!renderer.init(font, size)) {
        return {};
    }
    return renderer.layOut(utf8(text).c_str(), width);
}

// The frame's inked pixels (bright, the text is white on black) within a
// box of the frame, x from the left and y from the bottom.
struct Ink {
    int left = kWide, right = -1, bottom = kHigh, top = -1;
    bool any() const { return right >= 0; }
};

Ink inkIn(int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if ((s_launcher->lastFramePixel(x, y) >> 24) > 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
            }
        }
    }
    return ink;
}

// A label of the text, its bottom left at (x, y); in a box width points
// wide (left aligned) when width is above 0.
WKLabelTTF* place(WKNode* parent, const std::u32string& text, const char* font, float size, float x, float y,
                  float width = 0) {
    WKLabelTTF* label = width > 0 ? WKLabelTTF::create(utf8(text).c_str(), font, size, WKSize(width, 0), 0)
                                  : WKLabelTTF::create(utf8(text).c_str(), font, size);
    label->setAnchorPoint(WKPointZero);
    label->setPosition(WKPoint(x, y));
    parent->addChild(label);
    return label;
}

// Where each label stands (points are pixels here) and how wide the
// Japanese paragraph may be.
const float kAvatarX = 10, kAvatarY = 235;
const float kJapaneseX = 10, kJapaneseY = 20, kJapaneseWidth = 170;
const float kHindiX = 300, kHindiY = 40;
const float kFieldX = 440, kFieldY = 150;
// The flags of France and Japan around U+FFFF, pasted into the field.
const char kPasted[] = "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7 \xef\xbf\xbf \xf0\x9f\x87\xaf\xf0\x9f\x87\xb5";

// The caret's line: the most bright pixels in one column near x, over the
// field's rows, against the rows there are.
bool caretDrawnAt(float x, float height) {
    int most = 0;
    for (int column = static_cast<int>(x) - 2; column <= static_cast<int>(x) + 1; ++column) {
        int bright = 0;
        for (int y = static_cast<int>(kFieldY); y < static_cast<int>(kFieldY + height); ++y) {
            bright += (s_launcher->lastFramePixel(column, y) >> 24) > 128 ? 1 : 0;
        }
        most = std::max(most, bright);
    }
    return most >= static_cast<int>(height * 0.8f);
}

// The stretches of columns, left to right, where the field's rows show the
// selection's blue.
std::vector<std::pair<int, int>> blueRuns(float height) {
    std::vector<std::pair<int, int>> runs;
    bool open = false;
    for (int x = 0; x < kWide; ++x) {
        bool blue = false;
        for (int y = static_cast<int>(kFieldY); y < static_cast<int>(kFieldY + height) && !blue; ++y) {
            const uint32_t p = s_launcher->lastFramePixel(x, y);
            blue = ((p >> 8) & 0xFF) > 100 && (p >> 24) < 60 && ((p >> 16) & 0xFF) < 100;
        }
        if (blue && !open) runs.emplace_back(x, x);
        if (blue) runs.back().second = x;
        open = blue;
    }
    return runs;
}

class Checks : public WKLayer {
public:
    WK_CREATE_FUNC(Checks);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        addChild(WKLayerColor::createWithColor(wkc4(0, 0, 0, 255)));
        m_pAvatar = place(this, kAvatar, "Nimbus Sans", 100, kAvatarX, kAvatarY);
        place(this, kOffice, "DejaVu Sans", 40, 440, 300);
        place(this, kSalam, "DejaVu Sans", 40, 440, 240);
        m_pJapanese = place(this, kJapanese, "DejaVu Sans", 20, kJapaneseX, kJapaneseY, kJapaneseWidth);
        place(this, kHindi, "DejaVu Sans", 40, kHindiX, kHindiY);
        scheduleUpdate();
        return true;
    }

    void update(float) override {
        if (++m_nFrames == 10) {
            checkAvatar();
            checkOffice();
            checkSalam();
            checkJapanese();
            checkHindi();
            m_nShaped = WKTextShaper::shapedCount();
            m_pAvatarTexture = m_pAvatar->getTexture();
            m_pJapaneseTexture = m_pJapanese->getTexture();
        } else if (m_nFrames == 30) {
            const size_t shaped = WKTextShaper::shapedCount() - m_nShaped;
            report(shaped == 0 && m_pAvatar->getTexture() == m_pAvatarTexture &&
                       m_pJapanese->getTexture() == m_pJapaneseTexture,
                   "frames 10 to 30: the unchanged labels shaped " + std::to_string(shaped) +
                       " texts and kept their textures");
            m_pField = WKTextFieldTTF::create("", "DejaVu Sans", 24);
            m_pField->setAnchorPoint(WKPointZero);
            m_pField->setPosition(WKPoint(kFieldX, kFieldY));
            addChild(m_pField);
            m_pField->attachWithIME();
            m_pField->setString(utf8(kMixed).c_str());
            m_pField->moveCaret(1);  // from the end, after "c", past the space
        } else if (m_nFrames == 34) {
            checkCaret("one step right from the end of abc", 8);
            for (int i = 0; i < 4; ++i) m_pField->moveCaret(-1);
        } else if (m_nFrames == 38) {
            checkCaret("four steps left, to the left end", 9);
            m_pField->extendSelection(1);  // Shift+Right twice
            m_pField->extendSelection(1);
        } else if (m_nFrames == 42) {
            checkSelection("two steps right from the left end", "ab", 1);
            m_pField->setSelection(10, 4);
        } else if (m_nFrames == 46) {
            checkSelection("set from after a to after lam", "\xd8\xa7\xd9\x85 a", 2);
            m_pField->setString("");
            m_pField->insertText(kPasted, static_cast<int>(sizeof kPasted - 1));
        } else if (m_nFrames == 50) {
            checkPasted();
            m_strChecked = m_pField->getString();
            m_strTyped.clear();
        } else if (m_nFrames > 50) {
            sayTyped();
        }
    }

private:
    // What was typed after the checks, when it changed.
    void sayTyped() {
        const std::string now = m_pField->getString();
        const std::string typed = now.compare(0, m_strChecked.size(), m_strChecked) == 0
                                      ? now.substr(m_strChecked.size())
                                      : now;
        if (typed != m_strTyped) {
            m_strTyped = typed;
            std::printf("typed into the field: \"%s\"\n", typed.c_str());
            std::fflush(stdout);
        }
    }

    void checkAvatar() {
        const float width = m_pAvatar->getContentSize().width;
        // Its ink ends inside the kerned width: laid out letter by letter
        // (401 pixels) the R would reach past it.
        const Ink ink = inkIn(0, static_cast<int>(kAvatarY) - 5, 420, kHigh);
        char line[160];
        std::snprintf(line, sizeof line, "AVATAR in Nimbus Sans at 100 points: %.0f px wide (368 +-2), ink %d to %d",
                      width, ink.left, ink.right);
        report(std::fabs(width - 368) <= 2 && ink.any() && ink.right <= kAvatarX + width &&
                   ink.right >= kAvatarX + width - 20,
               line);
    }

    void checkOffice() {
        const std::vector<WKTextGlyph> glyphs = glyphsOf("DejaVu Sans", 40, kOffice);
        report(glyphs.size() == 4, "office in DejaVu Sans draws " + std::to_string(glyphs.size()) + " glyphs (ffi one)");
    }

    void checkSalam() {
        const std::vector<WKTextGlyph> glyphs = glyphsOf("DejaVu Sans", 40, kSalam);
        // Left to right as seen: meem (code point 3), lam-alef (1 and 2),
        // seen (0) at the right, where the word begins.
        std::string order;
        bool leftToRight = true;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            order += (i ? " " : "") + std::to_string(glyphs[i].cluster);
            leftToRight = leftToRight && (i == 0 || glyphs[i].x > glyphs[i - 1].x) && glyphs[i].index != 0;
        }
        report(glyphs.size() == 3 && leftToRight && glyphs[0].cluster == 3 && glyphs[1].cluster == 1 &&
                   glyphs[2].cluster == 0,
               "salam draws right to left in " + std::to_string(glyphs.size()) +
                   " glyphs, their characters left to right: " + order);
    }

    void checkJapanese() {
        const std::vector<WKTextGlyph> glyphs = glyphsOf("DejaVu Sans", 20, kJapanese, kJapaneseWidth);
        const size_t lines = glyphs.empty() ? 0 : glyphs.back().line + 1;
        bool stopStartsALine = false;
        bool missing = false;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            missing = missing || glyphs[i].index == 0;
            if (i > 0 && glyphs[i].line != glyphs[i - 1].line) {
                stopStartsALine = stopStartsALine || kJapanese[glyphs[i].cluster] == U'。';
            }
        }
        const WKSize size = m_pJapanese->getContentSize();
        const Ink ink = inkIn(0, 0, 290, 200);
        char line[200];
        std::snprintf(line, sizeof line,
                      "the Japanese paragraph wraps in %zu lines within %.0f points (label %.0f x %.0f, ink %d to %d), "
                      "no line starting with the full stop",
                      lines, kJapaneseWidth, size.width, size.height, ink.left, ink.right);
        report(lines >= 3 && !stopStartsALine && !missing && size.width <= kJapaneseWidth && ink.any() &&
                   ink.left >= kJapaneseX && ink.right < kJapaneseX + kJapaneseWidth && ink.top - ink.bottom > 40,
               line);
    }

    void checkHindi() {
        const std::vector<WKTextGlyph> glyphs = glyphsOf("DejaVu Sans", 40, kHindi);
        const bool boxes = glyphs.empty() || std::any_of(glyphs.begin(), glyphs.end(),
                                                         [](const WKTextGlyph& g) { return g.index == 0; });
        const std::string face = glyphs.empty() ? "none" : glyphs[0].fontFile;
        const Ink ink = inkIn(static_cast<int>(kHindiX) - 5, 0, 420, 200);
        report(!boxes && ink.any() && face.find("DejaVu") == std::string::npos,
               "the Hindi word draws " + std::to_string(glyphs.size()) + " glyphs, no missing-glyph box, from " + face);
    }

    // The flags and U+FFFF pasted: shown, and one step of deletion takes
    // the last flag's two indicators.
    void checkPasted() {
        const bool whole = std::string(m_pField->getString()) == kPasted;
        const Ink ink = inkIn(static_cast<int>(kFieldX), static_cast<int>(kFieldY), kWide,
                              static_cast<int>(kFieldY + m_pField->getContentSize().height));
        m_pField->deleteBackward();
        const std::string left = m_pField->getString();
        report(whole && ink.any() && left == std::string(kPasted, sizeof kPasted - 1 - 8),
               "two flags and U+FFFF pasted into the field show, and a deletion takes the last flag whole (" +
                   std::to_string(sizeof kPasted - 1 - left.size()) + " bytes)");
    }

    void checkCaret(const char* how, size_t offset) {
        const float x = kFieldX + m_pField->getCaretX();
        const float height = m_pField->getContentSize().height;
        char line[200];
        std::snprintf(line, sizeof line, "the caret in \"salam abc\", %s: at byte %zu, drawn at x %.0f", how,
                      m_pField->getCaretOffset(), x);
        report(m_pField->getCaretOffset() == offset && height > 10 && caretDrawnAt(x, height), line);
    }

    // The selection holds the text and shows behind it in as many pieces,
    // each where the field says.
    void checkSelection(const char* how, const std::string& text, size_t pieces) {
        const std::vector<WKSelectionSpan> spans = m_pField->getSelectionSpans();
        const std::vector<std::pair<int, int>> runs = blueRuns(m_pField->getContentSize().height);
        bool placed = runs.size() == pieces && !spans.empty();
        std::string seen;
        for (size_t i = 0; i < runs.size(); ++i) {
            seen += " " + std::to_string(runs[i].first) + "-" + std::to_string(runs[i].second);
            // The caret's line may cover a column at either end.
            const float left = kFieldX + spans.front().left, right = kFieldX + spans.back().right;
            placed = placed && runs[i].first >= left - 1 && runs[i].second <= right + 1;
        }
        placed = placed && !runs.empty() && std::fabs(runs.front().first - (kFieldX + spans.front().left)) <= 2 &&
                 std::fabs(runs.back().second + 1 - (kFieldX + spans.back().right)) <= 2;
        report(m_pField->getSelectedText() == text && placed,
               std::string("the selection in \"salam abc\", ") + how + ": " + std::to_string(runs.size()) +
                   " pieces drawn at" + seen);
    }

    int m_nFrames = 0;
    WKTextFieldTTF* m_pField = nullptr;
    std::string m_strChecked;
    std::string m_strTyped;
    WKLabelTTF* m_pAvatar = nullptr;
    WKLabelTTF* m_pJapanese = nullptr;
    size_t m_nShaped = 0;
    WKTexture2D* m_pAvatarTexture = nullptr;
    WKTexture2D* m_pJapaneseTexture = nullptr;
};

class ShapedTextApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWide, kHigh, kResolutionExactFit);
        // One point a pixel, exactly.
        director->setProjection(kWKDirectorProjection2D);
        director->setAnimationInterval(1.0 / 60);
        Checks* checks = Checks::create();
        if (!checks) {
            return false;
        }
        WKScene* scene = WKScene::create();
        scene->addChild(checks);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("shaped-text");
    launcher.options().width = kWide;
    launcher.options().height = kHigh;
    launcher.options().keepLastFrame = true;
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    s_launcher = &launcher;
    ShapedTextApp app;
    const int status = launcher.run(app);
    if (status == 0 && s_reported != kChecks) {
        std::printf("FAILED: %d of the %d checks ran (fewer than 50 frames?)\n", s_reported, kChecks);
        return 1;
    }
    return status != 0 ? status : (s_failures > 0 ? 1 : 0);
}
