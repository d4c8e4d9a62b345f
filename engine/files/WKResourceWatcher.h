#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

class HostFileWatcher;
class WKNode;

// Takes files again while the program runs. Once started (the launcher's
// --watch, WKLaunchOptions::watchResources), the folder of every resource
// the engine reads through its caches is watched; at each frame, before
// anything is drawn, each file changed since the frame before and whole
// (renamed into place, or left alone for 100 ms) is read again by whatever
// holds it:
//
// - a shader file: its programs are compiled again and replace themselves
//   in place (WKGLProgram::reloadFiles);
// - a picture in the texture cache (a sprite's, a sprite sheet's, a bitmap
//   font's page, a particle system's): the texture takes the new pixels in
//   place (WKTextureCache::reloadTexture), so every node showing it shows
//   them, keeping its own state;
// - a sprite sheet's list: its frames take the new rectangles (and texture)
//   in place, and the sprites showing one of them show it anew
//   (WKSpriteFrameCache::reloadFile);
// - a particle file: the systems read from it take its settings, keeping
//   their particles, clock and place (WKParticleSystem::reloadFile);
// - a bitmap font's ".fnt": the labels on it lay their text out again with
//   the new glyphs (WKLabelBMFont::reloadFontFile);
// - anything a reader registered for (addReader): the reader's call (the
//   GUI reader registers itself for the GUI files it read).
//
// Nodes are found in the scenes the director holds (forEachNodeInScenes).
// A file that no longer reads or builds keeps the last good one, with one
// line naming it (and the line); when it is next written whole and good,
// one line says it reads again. A file noted here that is deleted or
// replaced by a folder keeps the last good one too, named in one line; when
// it is written again, one line says it reads again. A folder the system
// will not watch is named once; the system's limit on watches is said once,
// with the setting to raise. Changes are taken at the start of each frame,
// before its fixed steps and updates (WKDirector::drawScene), so the world
// never steps on old data. Not started, nothing is watched, no
// descriptor is open, and noteFile returns at once.
class WKResourceWatcher : public WKObject {
public:
    // Takes a changed file (a full path); true when it held the file.
    typedef std::function<bool(const std::string& path)> Reader;

    static WKResourceWatcher* sharedResourceWatcher();
    static bool isWatching() { return s_watching; }
    // Starts watching: the folders of the files noted from now on (and of
    // the programs from files made before) are watched, and the watcher is
    // taken at the start of each frame.
    static void start();
    // Stops and lets go of the system's watcher.
    static void stop();

    // A resource the engine reads from `fullPath`: its folder is watched.
    // Costs a branch when not watching.
    static void noteFile(const std::string& fullPath) {
        if (s_watching) {
            sharedResourceWatcher()->watchFolderOf(fullPath);
        }
    }

    // A reader of files of its own (GUI files, say): called with every
    // changed file after the engine's own caches. Returns an id for
    // removeReader.
    int addReader(const Reader& reader);
    void removeReader(int id);
    // addReader for an owner that registers itself when it first reads a
    // file while watching: nothing when the owner has a reader here already
    // (a watcher made by a later start has none). Returns the reader's id.
    int addReaderOnce(const void* owner, const Reader& reader);

    // Calls `visit` with every node of the scenes the director holds (the
    // stack, the running scene and a transition's two scenes), each once,
    // parents before children: the nodes a file taken again may show in.
    static void forEachNodeInScenes(const std::function<void(WKNode*)>& visit);

    // Takes every change that is whole now: what each frame does.
    void takeChanges();
    // The frame's start: takeChanges when watching, else nothing.
    static void takeChangesIfWatching();
    // Reads one changed file again; true when anything held it.
    bool takeFile(const std::string& fullPath);
    // Said by a reader's call (the caches' own and addReader's) that holds
    // the changed file but cannot take it: it no longer reads or builds, and
    // the last good one stays. The watcher then says when the file reads
    // again. Costs an increment; harmless outside a take.
    static void noteUnreadable() { ++s_unreadable; }
private:
    WKResourceWatcher();
    virtual ~WKResourceWatcher();
    void watchFolderOf(const std::string& fullPath);
    void sayGone();

    std::unique_ptr<HostFileWatcher> m_files;
    struct Registered {
        int id;
        const void* owner;
        Reader reader;
    };
    std::vector<Registered> m_readers;
    int m_nextReader;
    // Files noted (read through the caches), folders refused (named once),
    // and noted files gone (named once; named again when back).
    std::unordered_set<std::string> m_noted;
    std::unordered_set<std::string> m_refused;
    std::unordered_set<std::string> m_gone;
    // Noted files whose last take could not read them.
    std::unordered_set<std::string> m_unreadable;
    bool m_limitSaid;
    static bool s_watching;
    static unsigned int s_unreadable;
};

}  // namespace wick
