/*
 * Turns a GUI file of the editor, as JSON text or in binary form, into a widget tree. Both entry
 * points resolve the name, read the bytes, let watchFile put the last good bytes in their place,
 * parse, choose a properties reader by version, and build the tree under a text budget. During a
 * read m_readingFile holds the file's name, which the note methods need to log unknown classes and
 * keys; outside a read they do nothing. While the resource watcher runs, m_watchedFiles keeps the
 * bytes that last parsed for each file, and takeChangedFile brings them up to date.
 */
#include "extensions/reader/gui/GUIReader.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <rapidjson/error/en.h>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/support/wkNearestName.h"
#include "engine/textures/WKTextBudget.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/CheckBox.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/gui/widgets/LabelBMFont.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/gui/widgets/Slider.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/reader/factory/ExtensionClasses.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "extensions/reader/gui/WidgetPropertiesReader0250.h"
#include "extensions/reader/gui/WidgetPropertiesReader0300.h"
#include "extensions/reader/widgetreaders/WidgetReaderProtocol.h"

namespace wick {
namespace extension {

// The instance is made on the first call and not deleted here. No lock guards the check, so first
// calls from two threads could make two.
GUIReader* GUIReader::getInstance() {
    static GUIReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new GUIReader();
    }
    return s_instance;
}

GUIReader::GUIReader() : m_fileDesignSizes(WKDictionary::create()) {
    // This retain is the reader's own hold on the dictionary; the destructor's release gives it
    // back.
    m_fileDesignSizes->retain();
    // The registration list references every maker, so the widget and
    // reader names this reader looks up cannot have been dropped by the
    // linker.
    registerExtensionClasses();
}

GUIReader::~GUIReader() {
    m_fileDesignSizes->removeAllObjects();
    m_fileDesignSizes->release();
}

namespace {

// The reader of the file's generation: versions from 250 on are read by the
// current one, older files and those without a version by the older one.
std::unique_ptr<WidgetPropertiesReader> readerForVersion(const char* version) {
    if (GUIReader::getVersionInteger(version) >= 250) {
        return std::unique_ptr<WidgetPropertiesReader>(new WidgetPropertiesReader0300());
    }
    return std::unique_ptr<WidgetPropertiesReader>(new WidgetPropertiesReader0250());
}

// Every widget of the tree read carries the file (one instance for the
// read), so that what is made from them later (clones, the items and pages
// of list and page views) renders its text within one budget of the same
// size, the file's own wherever its widgets are moved.
void carryTextBudget(ui::Widget* root, const char* fileName, long long pixels) {
    // All widgets share this one object, so the budget's record lives until the last widget or
    // clone that holds it is gone.
    const std::shared_ptr<const ui::FileTextBudget> file = std::make_shared<const ui::FileTextBudget>(fileName, pixels);
    std::vector<ui::Widget*> pending;
    if (root) {
        pending.push_back(root);
    }
    // An explicit stack takes the place of recursion, so a deeply nested file does not use up the
    // call stack. Children come off last first, which does not matter here because each widget
    // gets the same value. A null root leaves the stack empty.
    while (!pending.empty()) {
        ui::Widget* widget = pending.back();
        pending.pop_back();
        widget->setFileTextBudget(file);
        WKArray* children = widget->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            // A child that is not a widget is passed over, together with whatever hangs below it.
            if (ui::Widget* child = dynamic_cast<ui::Widget*>(children->objectAtIndex(i))) {
                pending.push_back(child);
            }
        }
    }
}

void logSpentBudget(const WKTextBudget& budget, const char* fileName) {
    if (budget.isExhausted()) {
        WKLog("GUI file %s: its text is past the budget of %lld pixels; the text beyond it is not shown",
              HostQuote::quoted(fileName).c_str(), budget.limit());
    }
}

// Why the bytes of a GUI file could not be had: what is at the path read,
// or what is wrong with what was read there.
std::string unreadReason(const char* name, const unsigned char* bytes, unsigned long size) {
    const std::string path = WKFileUtils::sharedFileUtils()->pathToRead(name);
    const std::string where = HostQuote::quoted(path, HostQuote::kPathBytes);
    if (!bytes) {
        return WKFileUtils::unreadReason(name, path, (where + ": it cannot be read").c_str());
    }
    // The last answer holds because of the callers: the JSON path comes here with bytes of nonzero
    // size only when the first one is zero, and the binary path only with no bytes or size 0.
    return where + (size == 0 ? ": it is empty" : ": it starts with a zero byte");
}

// The node types accepted for the root of a binary file. A missing root is given type 0, which
// matches neither and is refused in the same way.
const int kCsbObject = 3;
const int kCsbArray = 4;

}  // namespace

// Marks the span of one file's read: unknown classes are logged against its
// name, each once.
struct GUIReader::FileRead {
    // Clearing the sets at the start lets a class already logged for one file be logged again for
    // the next. The name is kept as a bare pointer, so the caller's text must stay valid for the
    // whole read.
    FileRead(GUIReader* reader, const char* name) : m_reader(reader) {
        m_reader->m_readingFile = name;
        m_reader->m_unknownClasses.clear();
        m_reader->m_unknownKeys.clear();
    }
    ~FileRead() {
        m_reader->m_readingFile = nullptr;
        m_reader->m_unknownClasses.clear();
        m_reader->m_unknownKeys.clear();
    }
    // A copy would end the span in its own destructor, while the read was still going on.
    FileRead(const FileRead&) = delete;
    FileRead& operator=(const FileRead&) = delete;

    GUIReader* m_reader;
};

ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName) {
    const char* name = fileName ? fileName : "";
    FileRead read(this, name);
    WKFileUtils* fileUtils = WKFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(name);
    m_filePath = WidgetPropertiesReader::directoryOf(fullPath);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(fileUtils->getFileData(fullPath.c_str(), "r", &size));
    // This comes before the check on the bytes, because it can replace a failed or empty read with
    // the bytes that last parsed.
    const bool lastGood = watchFile(fullPath, false, &bytes, &size);
    if (!bytes || size == 0 || bytes[0] == 0) {
        // The line a program may look for, its name quoted as every value
        // in a line is; then why.
        const std::string documented = "read json file[" + HostQuote::quoted(name) + "] error!";
        WKLog("%s (%s)", documented.c_str(), unreadReason(name, bytes.get(), size).c_str());
        return nullptr;
    }

    rapidjson::Document document;
    // The text is exactly the bytes read: a file need not end in a
    // terminator, and one inside it ends nothing early.
    if (!parseJsonText(document, reinterpret_cast<const char*>(bytes.get()), size)) {
        WKLog("GUI file %s: not JSON: at byte %zu: %s", HostQuote::quoted(name).c_str(), document.GetErrorOffset(),
              rapidjson::GetParseError_En(document.GetParseError()));
    } else if (!lastGood) {
        // Only text that parsed is kept. Bytes that watchFile supplied are skipped, since they are
        // the kept ones already, and storing them would clear the unreadable mark while the file
        // on disk is still broken.
        keepGoodBytes(fullPath, false, bytes.get(), size);
    }

    const char* version = JsonDictionaryHelper::sharedHelper()->getStringValue(document, "version");
    std::unique_ptr<WidgetPropertiesReader> reader = readerForVersion(version);
    // The budget is not passed to the reader. It has to exist before createWidget runs, so that
    // logSpentBudget can ask it afterwards whether the tree's text used it up.
    WKTextBudget budget(kTextPixelBudget);
    ui::Widget* root = reader->createWidget(document, m_filePath.c_str(), name);
    logSpentBudget(budget, name);
    carryTextBudget(root, name, budget.limit());
    return root;
}

ui::Widget* GUIReader::widgetFromBinaryFile(const char* fileName) {
    const char* name = fileName ? fileName : "";
    FileRead read(this, name);
    WKFileUtils* fileUtils = WKFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(name);
    m_filePath = WidgetPropertiesReader::directoryOf(fullPath);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(fileUtils->getFileData(fullPath.c_str(), "rb", &size));
    const bool lastGood = watchFile(fullPath, true, &bytes, &size);
    if (!bytes || size == 0) {
        WKLog("GUI file %s: cannot be read (%s)", HostQuote::quoted(name).c_str(),
              unreadReason(name, bytes.get(), size).c_str());
        return nullptr;
    }
    // The loader reads the tree in place: the bytes outlive it.
    CsbLoader loader;
    if (!loader.ReadBinaryBuffer(reinterpret_cast<const char*>(bytes.get()), size)) {
        return nullptr;  // the loader has logged its reason
    }
    // The bytes count as good once the loader accepts them, before the root's type is looked at.
    // takeChangedFile applies the same test to a changed file, so both agree on what reads.
    if (!lastGood) {
        keepGoodBytes(fullPath, true, bytes.get(), size);
    }
    const CsbNode* root = loader.GetRootCsbNode();
    const int rootType = root ? root->GetType(&loader) : 0;
    if (rootType != kCsbObject && rootType != kCsbArray) {
        WKLog("GUI file %s: the root is neither an object nor an array", HostQuote::quoted(name).c_str());
        return nullptr;
    }

    const char* version = nullptr;
    const int count = root->GetChildNum();
    // The first child named "version" is used. When there is none, version stays null and counts
    // as 0, which selects the older reader.
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = root->GetChild(&loader, i);
        if (child && std::strcmp(child->GetName(&loader), "version") == 0) {
            version = child->GetValue(&loader);
            break;
        }
    }
    // This only logs the reason. The older reader chosen below still gets the tree, and its result
    // is what the caller receives.
    if (getVersionInteger(version) < 250) {
        WKLog("GUI file %s: binary files before version 250 are not read", HostQuote::quoted(name).c_str());
    }
    std::unique_ptr<WidgetPropertiesReader> reader = readerForVersion(version);
    WKTextBudget budget(kTextPixelBudget);
    ui::Widget* widget = reader->createWidgetFromBinary(&loader, root, name);
    logSpentBudget(budget, name);
    carryTextBudget(widget, name, budget.limit());
    return widget;
}

// True means that the caller's bytes were replaced by the kept ones. With the watcher off nothing
// is noted or replaced, and the caller goes on with what it read.
bool GUIReader::watchFile(const std::string& fullPath, bool binary, std::unique_ptr<unsigned char[]>* bytes,
                          unsigned long* size) {
    if (!WKResourceWatcher::isWatching()) {
        return false;
    }
    WKResourceWatcher::noteFile(fullPath);
    // The callback captures this reader, so the reader must live as long as the watcher may call
    // it; the instance from getInstance does.
    WKResourceWatcher::sharedResourceWatcher()->addReaderOnce(
        this, [this](const std::string& path) { return takeChangedFile(path); });
    const auto found = m_watchedFiles.find(fullPath);
    // Kept bytes are used only while takeChangedFile has the file marked unreadable, and only for
    // the form they were read as: a path kept as JSON is not served to the binary loader.
    if (found == m_watchedFiles.end() || !found->second.unreadable || found->second.binary != binary) {
        return false;
    }
    const std::string& kept = found->second.bytes;
    // One byte more than the size is allocated for a closing zero, which the size leaves out: 10
    // kept bytes take 11 and are reported as 10.
    bytes->reset(new unsigned char[kept.size() + 1]);
    std::memcpy(bytes->get(), kept.data(), kept.size());
    (*bytes)[kept.size()] = 0;
    *size = static_cast<unsigned long>(kept.size());
    return true;
}

void GUIReader::keepGoodBytes(const std::string& fullPath, bool binary, const unsigned char* bytes,
                              unsigned long size) {
    if (WKResourceWatcher::isWatching()) {
        // The new entry replaces an earlier one for the path and starts as readable, since these
        // bytes have just parsed.
        m_watchedFiles[fullPath] = WatchedFile{binary, std::string(reinterpret_cast<const char*>(bytes), size), false};
    }
}

// Tells the watcher whether the path is one this reader has kept bytes for. The answer is true
// even when the new content does not parse, because the change has been dealt with. No widget is
// built here; the next read of the file sees the result.
bool GUIReader::takeChangedFile(const std::string& fullPath) {
    const auto found = m_watchedFiles.find(fullPath);
    if (found == m_watchedFiles.end()) {
        return false;
    }
    WatchedFile& file = found->second;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes;
    {
        // The inner block ends the quiet span right after the file is read, before the parsing and
        // the log line below.
        WKFileUtils::QuietNotices quiet;
        bytes.reset(WKFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), file.binary ? "rb" : "r", &size));
    }
    const char* text = reinterpret_cast<const char*>(bytes.get());
    // The same tests as in the two loads: no bytes or size 0 fails either form, and a leading zero
    // byte fails JSON only. The size is checked before the first byte is looked at.
    bool reads = bytes && size > 0 && (file.binary || bytes[0] != 0);
    if (reads && file.binary) {
        // The loader, like the document below, serves only to find out whether the content parses,
        // and is then thrown away.
        CsbLoader loader;
        reads = loader.ReadBinaryBuffer(text, size);
    } else if (reads) {
        rapidjson::Document document;
        reads = parseJsonText(document, text, size);
    }
    if (reads) {
        file.bytes.assign(text, size);
        file.unreadable = false;
    } else {
        WKResourceWatcher::noteUnreadable();
        // The line is logged when a file goes from readable to unreadable. Three broken saves in a
        // row give one line, and a good save between them allows another. The kept bytes are left
        // alone, as watchFile hands them out until the file reads again.
        if (!file.unreadable) {
            file.unreadable = true;
            WKLog("GUI file %s no longer reads; until it does, it is read as it last was",
                  HostQuote::quoted(fullPath, HostQuote::kPathBytes).c_str());
        }
    }
    return true;
}

int GUIReader::getVersionInteger(const char* version) {
    if (!version || std::strlen(version) < 7) {
        return 0;
    }
    // Up to four dot-separated parts; a text with fewer dots reads its
    // missing parts as 0. Each part is read like atoi (the shared reader
    // stops at the first non-digit, so a part ends at its ".").
    static const int64_t weights[4] = {1000, 100, 10, 1};
    // The sum is kept in 64 bits because one weighted part can pass the int range: "3000000.0.0.0"
    // adds up to 3000000000 and is returned as INT_MAX.
    int64_t total = 0;
    const char* part = version;
    for (int i = 0; i < 4 && part; ++i) {
        // Parts are non-negative in practice; a negative one is taken as
        // written and the sum is clamped to the int range either way.
        total += static_cast<int64_t>(TextNumber::toInt(part)) * weights[i];
        const char* dot = std::strchr(part, '.');
        part = dot ? dot + 1 : nullptr;
    }
    if (total > INT_MAX) {
        return INT_MAX;
    }
    if (total < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(total);
}

void GUIReader::storeFileDesignSize(const char* fileName, const WKSize& size) {
    if (!m_fileDesignSizes || !fileName) {
        return;
    }
    // The size is stored as text with six decimals: 960 by 640 becomes "{960.000000,640.000000}".
    // A caller of getFileDesignSize has to parse it back.
    WKString* text = WKString::createWithFormat("{%f,%f}", size.width, size.height);
    m_fileDesignSizes->setObject(text, fileName);
}

const char* GUIReader::getFileDesignSize(const char* fileName) const {
    if (!m_fileDesignSizes || !fileName) {
        return nullptr;
    }
    WKString* text = dynamic_cast<WKString*>(m_fileDesignSizes->objectForKey(std::string(fileName)));
    // The text belongs to the stored string, so a caller copies it if it must outlast the entry. A
    // file with no stored size gives null.
    return text ? text->getCString() : nullptr;
}

// These are the same three translations as in ObjectFactory::createGUI, so a change to one belongs
// in the other. Any other name comes back as given.
std::string GUIReader::getGUIClassName(const std::string& name) {
    if (name == "Panel") {
        return "Layout";
    }
    if (name == "TextArea") {
        return "Label";
    }
    if (name == "TextButton") {
        return "Button";
    }
    return name;
}

// The older name is translated before the suffix is added: "TextButton" becomes "Button" and then
// "ButtonReader", the name the factory knows.
std::string GUIReader::getWidgetReaderClassName(const std::string& className) {
    std::string readerName = className;
    if (readerName == "Panel") {
        readerName = "Layout";
    } else if (readerName == "LabelArea") {
        readerName = "Label";
    } else if (readerName == "TextButton") {
        readerName = "Button";
    }
    return readerName + "Reader";
}

std::string GUIReader::getWidgetReaderClassNameFromWidget(ui::Widget* widget) {
    if (!widget) {
        return std::string();
    }
    // Most derived first: a list view is also a scroll view and a layout.
    if (dynamic_cast<ui::ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<ui::PageView*>(widget)) return "PageViewReader";
    if (dynamic_cast<ui::ScrollView*>(widget)) return "ScrollViewReader";
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    if (dynamic_cast<ui::Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<ui::CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<ui::ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<ui::LabelAtlas*>(widget)) return "LabelAtlasReader";
    if (dynamic_cast<ui::LabelBMFont*>(widget)) return "LabelBMFontReader";
    if (dynamic_cast<ui::Label*>(widget)) return "LabelReader";
    if (dynamic_cast<ui::LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<ui::Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<ui::TextField*>(widget)) return "TextFieldReader";
    // Reached by a widget that matches none of the casts above, such as a plain Widget; it gets
    // the general reader.
    return "WidgetReader";
}

ui::Widget* GUIReader::createWidgetByClassName(const char* className) {
    if (!className) {
        return nullptr;
    }
    WKObject* object = ObjectFactory::getInstance()->createObject(getGUIClassName(className));
    // The cast gives null both for a name the factory does not know and for one that makes
    // something else, such as "ButtonReader". Both are noted under the name the caller passed, not
    // the translated one.
    ui::Widget* widget = dynamic_cast<ui::Widget*>(object);
    if (!widget) {
        noteUnknownWidgetClass(className);
    }
    return widget;
}

void GUIReader::noteUnknownWidgetClass(const char* className) {
    // The insert comes last, so a class is remembered only during a read; its result is false when
    // the class was already logged for this file.
    if (!m_readingFile || !className || !m_unknownClasses.insert(className).second) {
        return;
    }
    WKLog("GUI file %s: unknown widget class %s: that widget and its children are left out",
          HostQuote::quoted(m_readingFile).c_str(), HostQuote::quoted(className).c_str());
}

void GUIReader::noteUnknownOptionKeys(const char* className, const std::set<std::string>& known,
                                      const std::vector<std::string>& keys) {
    if (!m_readingFile || !className) {
        return;
    }
    for (const std::string& key : keys) {
        // The set holds pairs of class and key, so one key unknown to two classes is named twice.
        // It may grow to one more than the limit: with a limit of 3, the first three pairs are
        // named, the fourth logs that more are not named, and from then on the size test skips the
        // rest.
        if (known.count(key) || m_unknownKeys.size() > kUnknownKeysNamed ||
            !m_unknownKeys.emplace(className, key).second) {
            continue;
        }
        const std::string file = HostQuote::quoted(m_readingFile);
        if (m_unknownKeys.size() > kUnknownKeysNamed) {
            WKLog("GUI file %s: more unknown keys are not named", file.c_str());
            continue;
        }
        // The hint is added only when a known key is near enough for wkNearestName to return one;
        // an empty answer leaves the line without it.
        const std::string nearest = wkNearestName(key, known);
        const std::string hint = nearest.empty() ? std::string() : "; did you mean " + HostQuote::quoted(nearest) + "?";
        WKLog("GUI file %s: a %s widget's options hold the unknown key %s, which is not read%s", file.c_str(),
              HostQuote::quoted(className).c_str(), HostQuote::quoted(key).c_str(), hint.c_str());
    }
}

// Readers are process-wide singletons, so the caller does not own the result. It is null when the
// name is unknown or its object is not a reader.
WidgetReaderProtocol* GUIReader::createReaderByClassName(const std::string& readerName) {
    WKObject* object = ObjectFactory::getInstance()->createObject(readerName);
    return dynamic_cast<WidgetReaderProtocol*>(object);
}

}  // namespace extension
}  // namespace wick
