#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/WKObject.h"
#include "engine/base/WKGeometry.h"

namespace wick {

class WKDictionary;

namespace ui {
class Widget;
}

namespace extension {

class WidgetReaderProtocol;

// A member function that reads a custom widget's own options.
typedef void (WKObject::*SEL_ParseEvent)(const std::string& className, WKObject* widget,
                                         const rapidjson::Value& customOptions);

// The process-wide reader of GUI files exported by the scene and UI editor.
//
// It publishes the directory of the file being read (every resource path in
// the file is relative to it), records each file's design size under the
// file name as passed, and finds widget classes and their property readers
// by class name through the object factory, reading the editor's older class
// names as today's. A file that is not JSON is logged with the byte offset
// and the reason the parse stopped. Making it registers every widget and
// reader class, so the names it looks up are there whenever a reader
// exists. Reads do not nest. Main thread only; made on first use and never destroyed.
//
// The text of one file is rendered within kTextPixelBudget pixels in all
// (re-renderings included): past that no more of its text is rendered, its
// widgets stay as widgets whose text could not be made (they keep the text
// and show nothing), and one line naming the file is logged. A single text
// bitmap is bounded by WKTexture2D::maxTextSide() as well, and a
// bitmap-font label's glyphs count as its text. The budget goes with the
// tree: every widget read carries the file and the budget's size
// (Widget::getFileTextBudget), and a clone of any of them (list items and
// pages included), the tree's entering the scene and its changes of size
// each open a budget of that size for the file, wherever its widgets were
// moved, in which a text held back at the read stays held back (see
// Widget::clone).
//
// While files are watched (WKResourceWatcher, --watch) the reader watches
// the GUI files it reads and keeps the bytes of each as it last read well.
// A tree already made is not rebuilt when its file changes: the program
// holds its widgets, their callbacks and the changes it made to them, which
// a new tree would lose. The next read of a changed file reads the new one;
// a file that no longer reads (not JSON, or refused by the binary loader)
// is named in one line when it changes, and is read as it last was until it
// reads again. The pictures, sprite sheets and fonts a tree shows are taken
// again in place as everywhere.
class GUIReader : public WKObject {
public:
    // Four full screens of the game's 1136 x 640 design (11 MB as RGBA):
    // several times the text that any one screen shows.
    static constexpr long long kTextPixelBudget = 4LL * 1136 * 640;

    static GUIReader* getInstance();

    ~GUIReader() override;

    // The widget tree of a GUI file in JSON form (".json", ".ExportJson"),
    // read by the reader of the file's format generation: its sprite sheets
    // loaded, its design size recorded, its "animation" section handed to
    // the action manager. The root comes back autoreleased; null when the
    // file cannot be read ("read json file["<name>"] error!" logged, the
    // path read and the reason after it in brackets) or gives no widget (a
    // file that is not JSON also logs one line).
    ui::Widget* widgetFromJsonFile(const char* fileName);
    // The same for the binary form (".csb"); null with one log line when the
    // file cannot be read (naming the path read and the reason), the binary
    // loader refuses it or it is of a
    // generation before version 250.
    ui::Widget* widgetFromBinaryFile(const char* fileName);

    // The number of an editor version text "a.b.c.d": a*1000 + b*100 +
    // c*10 + d, each part read like atoi. A text shorter than 7 characters
    // gives 0; missing parts read as 0; the sum saturates at the int maximum
    // instead of overflowing.
    static int getVersionInteger(const char* version);

    // Records "{width,height}" under the file name, replacing an older entry.
    void storeFileDesignSize(const char* fileName, const WKSize& size);
    // The recorded "{width,height}" text of a file name, or null.
    const char* getFileDesignSize(const char* fileName) const;

    // The directory of the file being read, ending in "/" (empty before the
    // first read and for a path without "/").
    const std::string& getFilePath() const { return m_filePath; }

    std::map<std::string, SEL_ParseEvent> getParseCallBackMap() const { return m_parseCallBackMap; }
    std::map<std::string, WKObject*> getParseObjectMap() const { return m_parseObjectMap; }

    // "Panel" -> "Layout", "TextArea" -> "Label", "TextButton" -> "Button";
    // any other name unchanged.
    static std::string getGUIClassName(const std::string& name);
    // "Panel" -> "Layout", "LabelArea" -> "Label", "TextButton" -> "Button",
    // then "Reader" appended.
    static std::string getWidgetReaderClassName(const std::string& className);
    // The reader class name of the widget's most derived known class:
    // "WidgetReader" for any other widget, empty for null.
    static std::string getWidgetReaderClassNameFromWidget(ui::Widget* widget);

    // A new autoreleased widget of the class, or null when the name is not
    // registered or does not make a widget. While a file is read, such a
    // name is logged once per file (noteUnknownWidgetClass).
    ui::Widget* createWidgetByClassName(const char* className);
    // Logs that the file being read names a widget class that makes no
    // widget (its widget and that widget's children are left out, the rest
    // of the tree is read): one line per class per file, naming both.
    // Nothing outside a read.
    void noteUnknownWidgetClass(const char* className);
    // Logs the keys of a widget's options (JSON or binary) that are not among the known
    // keys of its class (those its reader reads), while a file is read: one
    // line per class and key per file, naming the file, the key, the class
    // and the nearest known key when one is close (wkNearestName:
    // "touchable" -> "touchAble"); past kUnknownKeysNamed of them a file gets one line
    // more, that the rest are not named. Nothing outside a read.
    void noteUnknownOptionKeys(const char* className, const std::set<std::string>& known,
                               const std::vector<std::string>& keys);
    static constexpr size_t kUnknownKeysNamed = 5;

    // The reader singleton registered under the name, or null.
    WidgetReaderProtocol* createReaderByClassName(const std::string& readerName);

protected:
    GUIReader();

    std::string m_filePath;

private:
    // The file being read, and the unknown classes it has already logged.
    struct FileRead;
    // A GUI file read while watching: its bytes as it last read well, and
    // whether it reads no more.
    struct WatchedFile {
        bool binary;
        std::string bytes;
        bool unreadable;
    };

    // While watching: watches the file, and gives its last good bytes in
    // place of the bytes read when it no longer reads (true then).
    bool watchFile(const std::string& fullPath, bool binary, std::unique_ptr<unsigned char[]>* bytes,
                   unsigned long* size);
    void keepGoodBytes(const std::string& fullPath, bool binary, const unsigned char* bytes, unsigned long size);
    // The watcher's reader: true for a file read here.
    bool takeChangedFile(const std::string& fullPath);

    WKDictionary* m_fileDesignSizes;
    const char* m_readingFile = nullptr;
    std::set<std::string> m_unknownClasses;
    std::set<std::pair<std::string, std::string>> m_unknownKeys;
    std::map<std::string, SEL_ParseEvent> m_parseCallBackMap;
    std::map<std::string, WKObject*> m_parseObjectMap;
    std::map<std::string, WatchedFile> m_watchedFiles;
};

}  // namespace extension
}  // namespace wick
