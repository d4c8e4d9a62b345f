#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

// One glyph of a bitmap font, in pixels of the page image.
struct wkBMFontDef {
    unsigned int charID;
    // Where the glyph lies in the page image.
    WKRect rect;
    // From the pen to the glyph's left edge.
    short xOffset;
    // From the top of the line down to the glyph's top edge.
    short yOffset;
    // How far the pen moves after the glyph.
    short xAdvance;
};

struct wkBMFontPadding {
    int left;
    int top;
    int right;
    int bottom;
};

// The parsed form of one ".fnt" bitmap-font description: the glyphs of one
// page image with their rectangles, offsets and advances, the line height and
// the kerning pairs. Immutable once parsed; labels share it through the
// process-wide cache (loadFntConfiguration).
//
// Parsing is forgiving line by line and strict value by value: a line whose
// values are missing, not numbers, or outside their field's range is skipped
// as a whole, so a damaged file yields fewer glyphs, never wrong ones. A file
// that cannot be read, or that names no usable page image, gives no
// configuration. The page name comes from the file: it is taken relative to
// the font file and held to the resource folders
// (WKFileUtils::dataFilePathRelativeToFile).
class WKBMFontConfiguration : public WKObject {
public:
    WKBMFontConfiguration();
    ~WKBMFontConfiguration() override;

    // Autoreleased; null (and a log line naming the file) when the file
    // cannot be read, names no usable page, or spreads its glyphs over more
    // than one page (pages= above 1, a page id other than 0, a glyph on a
    // page other than 0): one page image is all a label draws from.
    static WKBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);

    // Parses the file into this configuration's tables. Returns the new set
    // of the defined character ids (owned by the caller), or null when the
    // file cannot be read or gives no page image.
    std::set<unsigned int>* parseConfigFile(const char* fntFile);

    // Null when the font does not define the id.
    const wkBMFontDef* fontDefForCharacter(unsigned int charID) const;
    // The amount added to the pen between first and second; 0 for a pair the
    // font does not list.
    int kerningAmountForPair(unsigned int first, unsigned int second) const;

    // The ids of every glyph defined; null before parsing.
    std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }
    // Full path of the page image.
    const char* getAtlasName() const { return m_sAtlasName.c_str(); }
    int getCommonHeight() const { return m_nCommonHeight; }
    const wkBMFontPadding& getPadding() const { return m_tPadding; }

    void purgeFontDefDictionary();
    void purgeKerningDictionary();

    // ((first & 0xFFFF) << 16) | (second & 0xFFFF)
    static unsigned int kerningKey(unsigned int first, unsigned int second) {
        return ((first & 0xFFFFu) << 16) | (second & 0xFFFFu);
    }

protected:
    void parseLine(const std::string& line, const std::string& fontPath, std::set<unsigned int>* charSet);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const std::string& fontPath);
    void parseCharacterDefinition(const std::string& line, std::set<unsigned int>* charSet);
    void parseKerningEntry(const std::string& line);
    // Remembers the first reason the file cannot be used as it is.
    void refuse(const std::string& reason);

    std::unordered_map<unsigned int, wkBMFontDef> m_fontDefDictionary;
    int m_nCommonHeight;
    wkBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    std::unordered_map<unsigned int, int> m_kerningDictionary;
    std::set<unsigned int>* m_pCharacterSet;
    // Parse state: why the file is refused ("" while it is fine), and
    // whether a page name was refused as data (already logged).
    std::string m_sRefusal;
    bool m_bPageNameRefused = false;
};

// The configuration of a font file, parsed on the first request and shared
// afterwards; the cache is keyed by the name exactly as given, so one file
// reached under two names is parsed twice. Null when the file gives none
// (nothing is cached then). The cache holds the reference: a caller that
// keeps the configuration retains it.
WKBMFontConfiguration* loadFntConfiguration(const char* fntFile);

// Whether the font file at the full path was parsed while files were watched.
bool isFntFileWatched(const std::string& fullPath);

// Puts the configuration (null: none) in place of every cached one whose
// name resolves to the full path, so that labels made from now on use it.
// True when any cached name resolves there.
bool replaceFntConfiguration(const std::string& fullPath, WKBMFontConfiguration* configuration);

// Releases every cached configuration (labels that retain one keep it); the
// next load parses again.
void purgeFntConfigurationCache();

}  // namespace wick
