/*
 * Builds the property-list tree of the characters' animations: character name, then action, then
 * an entry with the frame prefix, count, speed and repeat value. Nothing is stored between calls;
 * table() makes a new tree each time.
 */
#include "tools/assetgen/AnimationTable.h"

namespace assetgen {

namespace {

// Frame numbering starts at 1 in each entry. frames / fps gives the length of one pass without
// repeated frames: 12 at 24 is half a second.
PlistValue animation(const char* prefix, int frames, int repeat, double fps) {
    PlistValue a = PlistValue::dict();
    a.set("filePrefix", PlistValue::string(prefix));
    a.set("fps", PlistValue::real(fps));
    a.set("numFrames", PlistValue::integer(frames));
    a.set("repeat", PlistValue::integer(repeat));
    a.set("startFrame", PlistValue::integer(1));
    return a;
}

}  // namespace

PlistValue AnimationTable::table() {
    PlistValue root = PlistValue::dict();
    // set returns a reference to the value held in root, so filling hobbit fills the tree itself.
    // Each character is completed before root gets its next key.
    PlistValue& hobbit = root.set("Hobbit", PlistValue::dict());
    hobbit.set("Walking", animation("Hobbit_Run", 12, 0, 24));
    hobbit.set("Jumping", animation("Hobbit_Jump", 6, 0, 12));
    hobbit.set("landing", animation("Hobbit_Land", 6, 0, 12));
    hobbit.set("Flying", animation("Hobbit_Fly", 8, 0, 16));
    hobbit.set("Firing", animation("Hobbit_Fire", 6, 0, 24));
    // Frames 17 to 23 (the dizzy stars) play twice: 37 frames, 1.85 s.
    hobbit.set("Dying", animation("Hobbit_Die", 30, 1, 20));
    PlistValue& bug = root.set("Bug", PlistValue::dict());
    bug.set("Walking", animation("MayBug_Move", 8, 0, 12));
    bug.set("Dying", animation("MayBug_Die", 6, 0, 12));
    PlistValue& worm = root.set("Worm", PlistValue::dict());
    worm.set("Walking", animation("Worm_Move", 8, 0, 10));
    worm.set("Dying", animation("Worm_Die", 6, 0, 12));
    PlistValue& bubble = root.set("Bubble", PlistValue::dict());
    bubble.set("Walking", animation("Bubble_move", 8, 0, 10));
    bubble.set("Dying", animation("Bubble_Die", 6, 0, 12));
    PlistValue& orc = root.set("Orc", PlistValue::dict());
    orc.set("Walking", animation("Orc_move_right", 10, 0, 12));
    orc.set("Dying", animation("Orc_die", 8, 0, 12));
    return root;
}

}  // namespace assetgen
