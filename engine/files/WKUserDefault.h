#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/files/WKUserDefaultFile.h"
#include "engine/files/WKUserDefaultWriter.h"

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
// Nothing set is lost and neither a frame nor a set waits on the disk.
// A set is recorded whenever it is made, even of the value this program's
// copy holds already (another program may have saved another since), and
// a getter answers the newest value set at once. Outside a frame loop each
// set is handed to the store's own thread (WKUserDefaultWriter) at once;
// once the frames run (frameEnded, called by the frame driver at the end
// of each frame) the sets of one frame are handed together at its end, as
// one copy of the values changed, and saved in one write. The main thread
// makes no disk or lock call for it: the thread takes the folder's save
// lock, writes the whole file atomically (temporary file, flushed to disk,
// renamed over the old one), so a crash or a kill leaves the old or the
// new file whole, and reports back on the main queue (HostMainQueue), or
// at the next frameEnded or flush, whichever comes first: its lines are
// logged from the main thread. flush() hands what is not saved yet and
// waits until it is written, returning true only then (false, in a line,
// when the lock stays held by another past its bound or the save failed);
// the launcher calls it when the program goes to the background
// or is asked to quit, and purgeSharedUserDefault and the end of the
// process (atexit) wait for the thread as long as another holds the lock,
// kExitWaitMilliseconds at most, then say in one line which values were
// not saved.
//
// Several processes may share the file. A save takes the folder's save
// lock (HostFolderLock, an fcntl lock that NFS honours as well), trying
// again while another process holds it: the values wait, values set
// meanwhile join them, and after kBusySayMilliseconds one line names the
// folder and the holder (its process id and program name). A lock that
// cannot be taken at all (the lock file is a folder, the file system
// refuses) is a save failure with its line: no save is ever made unlocked.
// Under the lock the file is read again only when another program wrote
// it since this one's last save (its device, inode, size and times
// differ), this process's changes go over it and it is written, so two
// programs saving different keys keep both, and of two saving one key the
// last keeps it; the keys a save wrote are forgotten by the next, so a key
// another program sets after it stays the other's. The values read are the
// file's as of the last save or the load, under this program's sets since.
// A store that finds another program's store on the folder says so in one
// line, and goes on; a store never holds the game's one-copy claim
// (HostRunningCopy). Where the folder's locks do not exclude one another
// (HostFolderLock::locksExclude: a second open of the lock file is granted
// the same lock), one line says so, and one program at a time saves into
// the folder: the one that signed its lock file while no living program
// had. Another program's values wait, as under a lock held, until that
// one's store ends, and are then saved over the file it left; its flush
// returns false at once, in one line, as its values are only in its
// memory (a program that acknowledges a value after flush acknowledges
// only what is in the file).
//
// A file is never the only copy at risk. A file found damaged at the load
// or at a save (another program's write cut short, the disk) keeps its
// place: a copy of it goes aside first ("UserDefault.kv.corrupt-N", a hard
// link where the file system makes one, else its bytes flushed to the
// disk), and only the rename of a whole, flushed successor replaces it;
// when the successor cannot be written the damaged file stays, and the
// next start reads what it can of it and, under it, of the newest kept
// copy, in one line. The values it can still give are saved with this
// program's. The same damaged file is kept once, however often it is
// found; at most kKeptAside copies are kept, the oldest removed at the
// start and at a keep, in one line however many go. A file that cannot be
// kept aside is never written over: the values live in memory until the
// game ends, in one line. At the start, a file found damaged, or one that
// changed or went while it was read (another program's save replacing
// it), is read again under the folder's lock before anything is kept.
//
// Texts may take the file up to WKUserDefaultFile::kLargestText bytes, and
// numbers and switches the rest, up to kLargestFile (more than that the
// store would not read back). A save whose texts would pass their bound
// drops the largest text this program set, in one line naming its key,
// the bound and what to do instead (split it, or keep it in a file of the
// program's own), and, when the file's largest value is another
// program's, that one and the program that last saved the file: the key
// reads as the file has it, and the other keys are saved. A number is
// never refused for a text's size, and no other program's value is
// dropped.
//
// The folder is chosen once: the store loaded before the launcher names
// the program (a value read in main before the WKLauncher is made) is
// read again from the launcher's folder when it comes (followDataFolder),
// with one line saying so; once it has saved into the executable's folder
// it stays there for the run, and the line says that instead. No folder is
// made until a value is saved.
//
// A file of more than WKUserDefaultFile::kLargestFile bytes is not read at
// all and is kept aside the same way, as damaged. A save that fails (a
// full disk, a folder that cannot be written) is one log line naming the
// file and the system's reason, once until a save succeeds again; the
// values wait for the next set or flush, which tries again. A data folder
// removed while the program runs is made again by the next save.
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
// when non-zero and as its decimal text, a text as an integer when it is a
// whole number (white space around it, a sign and decimal digits, clamped
// to the int range), else as the getter's default (one line per key says
// so), and as true when, after white space, a sign and leading zeros, it
// starts with Y, y, T, t or a digit 1-9. A set with an empty or null key
// is refused, in one line.
//
// Main thread only. A fork waits until the values set are saved (unless
// another program holds the lock), and the child starts with no store
// (what the parent could not save is the parent's to save): its first call
// loads the file afresh.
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

    // Saves the values not saved yet and waits for the store's thread to
    // write them: true only once the file has every value set so far (a
    // kill after it loses none of them). False, in one line (said once
    // until the reason changes), when they are not in the file: another
    // program held the folder's lock past kFlushWaitMilliseconds, the save
    // failed (a full disk, a read-only folder, a lock file that cannot be
    // used), the folder's locks do not exclude one another and another
    // program is the one saving into it, the store has no folder or holds
    // its writes, or beginUpdates is open. The values then wait and are
    // saved by a later set, flush or the end of the process.
    bool flush();

    // For the frame driver, at the end of each frame: from the first call
    // on, sets wait for it and the frame's sets are handed to the store's
    // thread in one copy, saved in one write.
    static void frameEnded();

    // Holds back the writes of the sets that follow until the matching
    // endUpdates, which writes them all in one write: values that belong
    // together reach the file both or neither. Pairs nest; flush waits for
    // the outermost end.
    void beginUpdates();
    void endUpdates();

    static WKUserDefault* sharedUserDefault();
    // The shared store when one is loaded, else null (none is made).
    static WKUserDefault* sharedUserDefaultIfAny();
    // 1 while the shared store holds values not in its file yet (waiting
    // for the frame's end, handed to the writer or being written), else 0;
    // 0 with no store (none is made to answer).
    static unsigned int savesInFlight();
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
    // The longest the store's thread waits for the folder's lock in one
    // try, the longest the end of the process waits for a save, and how
    // long the lock may be held by another before one line says so.
    static const int kFrameWaitMilliseconds = 16;
    static const int kFlushWaitMilliseconds = 2000;
    static const int kExitWaitMilliseconds = 5000;
    static const int kBusySayMilliseconds = 2000;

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
    // Hands the changes to the store's thread (and has it try again what
    // a failed save left).
    void handChanges();
    // Hands the changes and waits for them: true when all is written.
    bool saveAndWait();
    // Values set and not in the file yet.
    bool isDirty() const;
    // Logs what the store's thread reported and takes the file's values
    // it read, under this program's sets since.
    void takeReports();
    // flush, with the longer wait of the end of the process and a line
    // naming the values that could not be saved.
    void flushAtExit();
    static void registerForkHandlers();

    // The newest values: the file's as of the last save or the load, with
    // this process's sets since.
    WKUserDefaultFile::Values m_values;
    // The keys set since the last hand to the thread, with their values.
    WKUserDefaultFile::Values m_changed;
    std::string m_strStorePath;
    // The program's name when the store was loaded.
    std::string m_strProgramName;
    std::unique_ptr<WKUserDefaultWriter> m_pWriter;
    int m_nUpdateDepth;
    // The last reason flush gave for returning false ("" after a flush
    // that saved): said once until it changes.
    std::string m_strFlushProblemSaid;

    // The parsed legacy file (null until read, and once it is deleted), its
    // elements still in the file by name in file order, the names moved out
    // of it but not yet removed from the file, and whether it could not be
    // read (not tried again by this instance).
    std::unique_ptr<tinyxml2::XMLDocument> m_pLegacyDocument;
    std::multimap<std::string, tinyxml2::XMLElement*> m_legacyElements;
    std::set<std::string> m_legacyMoved;
    bool m_bLegacyUnreadable;

    static WKUserDefault* s_pUserDefault;
    // frameEnded has been called: sets wait for the frame's end.
    static bool s_bFrameLoop;
    static std::string s_strLegacyPath;
    // A problem of the legacy file was logged for this shared instance.
    static bool s_bLegacyProblemSaid;
};

}  // namespace wick
