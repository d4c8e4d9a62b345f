#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/files/WKUserDefaultFile.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace wick {

// The persistent typed key-value store of the game (bool, 32-bit int, UTF-8
// string). Values live in "UserDefault.kv" in the host's data folder (the
// format is WKUserDefaultFile's), which is the program's own
// (HostPaths::dataDirectory). Without a data folder (no HOME, see
// HostPaths) nothing is ever written, not even in the working folder: the
// values live in memory until the program ends, one log line says why, and
// getStoreFilePath is "".
//
// Nothing is lost: every set that changes a value writes the whole file at
// once, atomically (temporary file, flushed to disk, renamed over the old
// one), so a crash or a kill at any moment leaves the old or the new file
// whole and no later call is needed for a change to be kept. flush() writes
// again only when an earlier write failed; the application may call it when
// it goes to the background or quits, and purgeSharedUserDefault calls it.
//
// Several processes may share the file: a save locks the file's folder
// (HostFileWriter::lockFolderOf, released once written), reads the file as
// it is now and writes it with the keys this process set since its last
// save, so two programs saving different keys keep both, and of two saving
// one key the last keeps it. The values read are the file's as of the last
// save or the load. The first time the store finds its folder, it claims
// it (HostRunningCopy): a second process there is said in one line, and
// goes on.
//
// A save whose file would be larger than WKUserDefaultFile::kLargestFile
// bytes (more than the store would read back) is refused with one line
// naming the key with the largest value among those set since the last
// save: that value is dropped (the key reads as the file has it), the file
// stays as it was, and the other keys wait for the next save.
//
// The folder is chosen once: the store loaded before the launcher names
// the program (a value read in main before the WKLauncher is made) is
// read again from the launcher's folder when it comes (followDataFolder),
// with one line saying so; once it has saved into the executable's folder
// it stays there for the run, and the line says that instead. No folder is
// made until a value is saved.
//
// A damaged file does not stop the game: the values it can still give are
// used, the rest answer the caller's defaults, the file is kept aside as
// "UserDefault.kv.corrupt-N" (N counting up, so an earlier copy is never
// overwritten; the oldest beyond kKeptAside are removed) and a whole file is
// written in its place. A file that is there but cannot be read (its
// permissions deny it) is kept aside the same way and the store starts
// empty; renaming needs only the folder's permission. Should the file not
// move, nothing is ever written over it: the values live in memory until
// the game ends. Each case is one log line naming the file and the reason.
// A file of more than WKUserDefaultFile::kLargestFile bytes is not read at
// all and is kept aside the same way, whole, as damaged. A save that fails
// (a full disk, a folder that cannot be written) is one log line naming the
// file and the system's reason, once until a save succeeds again; flush
// tries again. A data folder removed while the program runs is made again
// by the next save.
//
// Values may also sit in the legacy XML file "UserDefault.xml" in the host's
// cache folder, which is never added to: a key found there moves into the
// store the first time it is read or set, and the file is deleted once empty.
// When a key is in both (a move cut short), the store's value is the newer.
// The legacy file is read and parsed once per shared instance (when it is
// first needed; one that appears later is read then) and kept in memory: a
// key moves into the memory of the store at once, and the store is saved
// and the file rewritten without the moved keys when at least an eighth of
// what it still holds has moved, and at flush. Moving every key of a large
// file thus costs a few dozen saves, not one per key; a kill in between
// leaves a key in both places, where the store's value counts.
// A legacy file that cannot be read (not XML, its permissions) is one log
// line naming it and the reason, and keeps its values; one larger than
// kLargestFile is kept aside as the store's.
//
// A value read with another type than it was stored with converts: a bool
// reads as the integer 0 or 1 and the text "0" or "1", an integer as true
// when non-zero and as its decimal text, a text as an integer by its leading
// decimal digits (0 for words; a debug build logs a text that is not a whole
// number, once per key) and as true when, after white space, a sign and
// leading zeros, it starts with Y, y, T, t or a digit 1-9.
//
// Main thread only.
class WKUserDefault {
public:
    ~WKUserDefault();

    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Writes the values now if an earlier write did not succeed.
    void flush();

    // Holds back the writes of the sets that follow until the matching
    // endUpdates, which writes them all in one write: values that belong
    // together reach the file both or neither. Pairs nest; flush waits for
    // the outermost end.
    void beginUpdates();
    void endUpdates();

    static WKUserDefault* sharedUserDefault();
    // For the launcher, once it has set the program's name: a shared
    // instance loaded under another folder is loaded again from the folder
    // the name gives, keeping the values set and not yet saved, when it has
    // saved nothing; when it has, the program's name goes back to the one
    // it saved under (HostPaths::setProgramName). One log line in either
    // case; nothing when no instance is loaded or its folder is the same.
    static void followDataFolder();
    // Flushes and forgets the shared instance; the next call loads afresh.
    static void purgeSharedUserDefault();

    // The legacy file's path ("" without a cache folder).
    static const std::string& getXMLFilePath();
    // The store's file ("" without a data folder).
    const std::string& getStoreFilePath() const { return m_strStorePath; }

    static const char* const kStoreFileName;
    static const char* const kLegacyFileName;
    // A kept-aside copy is the store's name, this suffix, "-" and a number.
    static const char* const kAsideSuffix;
    static const unsigned int kKeptAside = 5;

private:
    WKUserDefault();

    static void initXMLFilePath();
    static bool isXMLFileExist();
    // Whether the legacy file is parsed and holds elements, parsing it the
    // first time it is there; an empty one is deleted.
    bool loadLegacyFile();
    // The key's first element still in the legacy file, or null.
    tinyxml2::XMLElement* getXMLNodeForKey(const char* pKey);
    // The legacy file's bytes; false (said once) when it cannot be read,
    // and one over WKUserDefaultFile::kLargestFile bytes is kept aside.
    static bool readLegacyFile(std::string* text);
    static void sayLegacyProblem(const std::string& problem);
    // Marks the key's legacy element as moved; it leaves the file with the
    // next settleLegacyFile that rewrites it.
    void removeLegacyKey(const char* pKey);
    // Saves the store when it lacks moved values and rewrites the legacy
    // file without the moved elements: when `now`, or when at least an
    // eighth of the elements left has moved.
    void settleLegacyFile(bool now);

    // The key's value, moved out of the legacy file first when it is there.
    const WKUserDefaultValue* findValue(const char* pKey, WKUserDefaultValue::Type legacyType);
    void storeValue(const char* pKey, const WKUserDefaultValue& value);
    bool writeStore();
    // Under the folder's lock: the file as it is now with this process's
    // changes, written. False with errno when it was not; *pastBound set
    // (and nothing written) when it would be past the bound.
    bool saveMerged(bool* pastBound);
    // Drops the largest change after a save past the bound, saying so.
    void dropLargestChange();
    // Claims the store's folder once it exists, saying when another
    // process holds it.
    void claimFolder();

    // The values as of the last save or the load, with this process's
    // changes since.
    WKUserDefaultFile::Values m_values;
    // The keys set since the last save, with their values.
    WKUserDefaultFile::Values m_changed;
    std::string m_strStorePath;
    // The program's name when the store was loaded.
    std::string m_strProgramName;
    // A save has written the file.
    bool m_bSaved;
    // The folder has been claimed (HostRunningCopy).
    bool m_bFolderClaimed;
    // The file lacks values set since the last successful write.
    bool m_bDirty;
    // The file could be neither read nor moved aside: it is never written.
    bool m_bWritesHeld;
    // The last save failed and was logged: the next failures are not.
    bool m_bSaveFailureSaid;
    int m_nUpdateDepth;

    // The parsed legacy file (null until read, and once it is deleted), its
    // elements still in the file by name in file order, the names moved out
    // of it but not yet removed from the file, and whether it could not be
    // read (not tried again by this instance).
    std::unique_ptr<tinyxml2::XMLDocument> m_pLegacyDocument;
    std::multimap<std::string, tinyxml2::XMLElement*> m_legacyElements;
    std::set<std::string> m_legacyMoved;
    bool m_bLegacyUnreadable;

    static WKUserDefault* s_pUserDefault;
    static std::string s_strLegacyPath;
    // A problem of the legacy file was logged for this shared instance.
    static bool s_bLegacyProblemSaid;
};

}  // namespace wick
