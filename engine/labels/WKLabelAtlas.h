#pragma once

#include <string>

#include "engine/labels/WKAtlasNode.h"
#include "engine/labels/WKLabelProtocol.h"

namespace wick {

// A one-line text in a fixed-width font held in one image: a character map
// whose equal cells hold consecutive character codes in rows from the
// top-left, the first cell holding the start character. Each byte of the
// text becomes one quad, laid left to right from the node's origin, one cell
// wide and one cell high; the content size is (bytes x item width, item
// height).
//
// A byte selects the cell (byte - start character) modulo 256; a byte whose
// cell lies outside the map (for example one below the start character, which
// wraps around to a high cell) keeps its place in the line but draws nothing.
//
// There is no factory: construct the label and call one of the initialisers.
class WKLabelAtlas : public WKAtlasNode, public WKLabelProtocol {
public:
    WKLabelAtlas();
    ~WKLabelAtlas() override;

    // The character map from the texture cache (the image file loaded once).
    // False when the file gives no texture.
    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithStringTexture(const char* string, WKTexture2D* texture, unsigned int itemWidth,
                               unsigned int itemHeight, unsigned int startCharMap);

    // Grows the atlas when the text needs more quads (a shorter text keeps
    // the atlas and draws only its own quads). NULL is the empty text.
    void setString(const char* label) override;
    const char* getString() override;

    // One quad per byte of the text.
    void updateAtlasValues() override;

    unsigned int getMapStartChar() const { return m_uMapStartChar; }

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar;
};

}  // namespace wick
