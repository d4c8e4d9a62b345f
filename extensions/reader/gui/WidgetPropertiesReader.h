#pragma once

#include <set>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

namespace ui {
class Button;
class Label;
class Layout;
class ScrollView;
class TextField;
class Widget;
}

namespace extension {

class CsbLoader;
struct CsbNode;
class WidgetReaderProtocol;

// The reader of one format generation of GUI files, made by the GUI reader
// for one read and deleted right after it (never retained or autoreleased).
//
// It builds the widget tree of a parsed JSON document or of a binary node
// tree. Files are treated as hostile: the builders recurse once per tree
// level, so a tree deeper than kMaxTreeDepth keeps its upper levels and
// skips the children below (one log line per read), and every name a file
// gives for another file goes through the file utilities' data-file rule,
// so a name that would leave the resource folders loads nothing.
class WidgetPropertiesReader : public WKObject {
public:
    // Levels of widgets a tree may have; children of the deepest level are
    // skipped.
    static constexpr int kMaxTreeDepth = 128;

    WidgetPropertiesReader();
    ~WidgetPropertiesReader() override;

    // The whole JSON document, as both generations read it: its sprite
    // sheets, its design size, the tree (a root without a size takes the
    // design size's raw values) and the animation section, handed to the
    // action manager under the file's name with the root. Returns the root
    // (autoreleased) or null.
    virtual ui::Widget* createWidget(const rapidjson::Value& document, const char* fileDirectory,
                                     const char* fileName);
    // One widget-tree node with its descendants, or null.
    virtual ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& node);
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                        const rapidjson::Value& options) = 0;
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, ui::Widget* widget,
                                                              const rapidjson::Value& customOptions) = 0;
    // The same from a binary node tree the loader has accepted.
    virtual ui::Widget* createWidgetFromBinary(CsbLoader* loader, const CsbNode* root, const char* fileName) = 0;
    virtual ui::Widget* widgetFromBinary(CsbLoader* loader, const CsbNode* node) = 0;
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                CsbLoader* loader, const CsbNode* options) = 0;

    const std::string& getFilePath() const { return m_filePath; }

    // The directory part of a path, up to and including its last "/"; empty
    // when it has none.
    static std::string directoryOf(const std::string& path);

protected:
    // A widget-tree node at `depth` levels below the root, with its
    // descendants, or null: how each generation builds its tree.
    virtual ui::Widget* widgetFromJsonNode(const rapidjson::Value& node, int depth) = 0;
    // A key that holds a number (a value of another type counts as missing).
    static bool hasNumber(const rapidjson::Value& options, const char* key);
    // The path of a file named inside the GUI file, relative to its
    // directory; "" when the name is empty or the file utilities refuse it
    // (absolute, or leaving the resource folders).
    std::string dataFilePath(const char* name) const;
    // Loads the sprite frames of a property-list file named in "textures",
    // unless this read tried that name or file already (`tried` holds
    // both): a sheet that failed would otherwise be read, and logged, again
    // at every mention.
    void loadSpriteSheet(const char* name, std::set<std::string>* tried) const;
    // Records the design size under the file name: the window size when
    // either side is not positive.
    static void recordDesignSize(const char* fileName, float width, float height);
    // Adds a finished child to its parent: a page of a page view (containers
    // only), an item of a list view, else a plain widget child.
    static void attachChild(ui::Widget* parent, ui::Widget* child);
    // True while the children of a node at `depth` may still be built;
    // false (logging once per read) below the depth limit.
    bool mayBuildChildrenAt(int depth);

    // JSON option groups both generations read alike. Colour: "opacity"
    // only when present, "colorR/G/B" (255), the anchor point (0 for a
    // container, 0.5 otherwise) and the flips; colour components keep their
    // low 8 bits.
    static void applyJsonColorProps(ui::Widget* widget, const rapidjson::Value& options);
    // A button's title keys: text, colour (255 each), font size and name.
    static void applyJsonButtonTitleProps(ui::Button* button, const rapidjson::Value& options);
    // A label's text, font and alignment keys.
    static void applyJsonLabelProps(ui::Label* label, const rapidjson::Value& options);
    // A text field's text, font, touch-size, length and password keys.
    static void applyJsonTextFieldProps(ui::TextField* textField, const rapidjson::Value& options);
    // A layout's background keys: nine-slice switch, colours, gradient and
    // opacity, the image already resolved by the caller (a null name is
    // passed on unless `skipMissingImage`), then the image's cap insets.
    static void applyJsonBackGroundProps(ui::Layout* layout, const rapidjson::Value& options, const char* image,
                                         int imageType, bool skipMissingImage);
    // A scroll view's inner size, direction and bounce keys.
    static void applyJsonScrollViewProps(ui::ScrollView* scrollView, const rapidjson::Value& options);

    std::string m_filePath;

private:
    bool m_depthReported;
};

}  // namespace extension
}  // namespace wick
