#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/input/WKGamepadDelegate.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKInputActionsDelegate.h"
#include "engine/input/WKInputBinding.h"
#include "engine/input/WKKeyboardDelegate.h"
#include "engine/input/WKMouseDelegate.h"

namespace wick {

// Named actions ("jump", "fire") and the keys, mouse buttons, pad buttons
// and pad axes that take them, read from an actions file, one action a line:
//
//     # what follows a "#" is a comment
//     jump: key space, key up, key w, pad a
//     left: key left, pad dpleft, pad leftx-
//     throttle: pad righttrigger
//
// A name, a colon, then bindings parted by commas (WKInputBinding): any
// pad's buttons and axes count. A player's own file, read over the
// program's, replaces the bindings of each action it names and leaves the
// others as they were; a binding it gives one action leaves the action that
// had it. Within one file, a line that is not an action, a binding that
// cannot be read, an action named twice and a binding taken twice are each
// named in a log line with the file and line ("actions.txt:3: ..."); the
// rest of the file is still taken. A player's line none of whose bindings
// can be read leaves the action's own (said), and an action left with no
// binding by the player's file is named. Reading costs time in proportion
// to the file's size.
//
// Polls read the devices as their own polls do (WKKeyboard, WKMouse,
// WKGamepads): an action is down while any binding is, and was pressed
// (released) since the frame before when any binding was, so a tap shorter
// than a frame is seen by both. An axis binding is down from kAxisPressPoint
// of its travel on, and is pressed and released as a button is, with or
// without a delegate (WKGamepadDispatcher::wasAxisSidePressed). A delegate hears an action go down when the first of its
// bindings does and up when the last is let go, as the events arrive.
//
// Not a WKObject: its owner keeps it (a member, or a pointer it deletes).
// While a delegate is set it listens to the director's keyboard, mouse and
// pad dispatchers ahead of every other delegate, and it leaves them when the
// delegate is cleared or it is deleted.
class WKInputActions : public WKKeyboardDelegate, public WKMouseDelegate, public WKGamepadDelegate {
public:
    // The name of a program's actions file, and of its player's.
    static const char* const kFileName;
    // How far an axis binding goes before it counts as down.
    static constexpr float kAxisPressPoint = WKGamepadDispatcher::kAxisPressPoint;
    // The pads it reads: as many as the gamepad dispatcher keeps.
    static const int kPads = 8;

    WKInputActions() = default;
    ~WKInputActions() override;
    WKInputActions(const WKInputActions&) = delete;
    WKInputActions& operator=(const WKInputActions&) = delete;

    // The program's actions from the text, in place of any held; the file's
    // name is for the log lines. False when a line was named.
    bool loadFromText(const std::string& text, const std::string& fileName);
    // The same from a file the file utilities find (the resource folders);
    // false, and a log line, when it cannot be read.
    bool loadFromFile(const std::string& name = kFileName);
    // A player's bindings over the actions held, per action. An action the
    // program's file does not have is named and skipped (a misspelt name
    // would bind nothing), unless no actions were held.
    bool overrideFromText(const std::string& text, const std::string& fileName);
    // The player's file of that name in the data folder (the file
    // utilities' writable path, not made when missing), when there is
    // one: none is no mistake.
    bool overrideFromPlayerFile(const std::string& name = kFileName);
    // Both: the program's file, then the player's over it.
    bool load(const std::string& name = kFileName);

    // A rebinding screen's calls. setBindings gives the action these
    // bindings in place of its own, as a line of the player's file does (a
    // binding another action had leaves it); false, with a log line, for an
    // action no file defines or no binding. savePlayerFile writes every
    // action's bindings now as the player's own file in the data folder
    // (HostPaths::dataDirectory), one action a line as the program's file
    // has them, whole or not at all (HostFileWriter::writeFileAtomically,
    // as saved data is written), so the next load() reads them over the
    // program's. False, with one log line naming the file and why, when it
    // cannot be written.
    bool setBindings(const std::string& action, const std::vector<WKInputBinding>& bindings);
    bool savePlayerFile(const std::string& name = kFileName) const;
    // The player's file as savePlayerFile writes it.
    std::string playerFileText() const;

    // A file's first problems are logged, each in a line; the rest are
    // counted in one line after them.
    static const int kLoggedProblems = 10;
    // The log lines of the last load or override (without the "WKLog"
    // prefix), in the order of the file: the first kLoggedProblems, then
    // the count of the rest.
    const std::vector<std::string>& problems() const { return m_problems; }

    bool hasAction(const std::string& action) const;
    // In the order of the program's file, then the player's new ones.
    std::vector<std::string> actionNames() const;
    std::vector<WKInputBinding> bindings(const std::string& action) const;
    // The action a key or button takes, "" when none: a binding has one
    // action at most.
    std::string actionFor(const WKInputBinding& binding) const;
    std::string actionFor(WKKeyCode code) const { return actionFor(WKInputBinding::key(code)); }
    std::string actionFor(WKMouseButton button) const { return actionFor(WKInputBinding::mouse(button)); }
    std::string actionFor(WKGamepadButton button) const { return actionFor(WKInputBinding::pad(button)); }

    // False (0) for an action no file names, which a log line names the
    // first time it is asked for.
    bool isDown(const std::string& action) const;
    bool wasPressed(const std::string& action) const;
    bool wasReleased(const std::string& action) const;
    // The binding taken furthest, over every pad: 1 for a key or button
    // down, an axis's part of its travel (-1..1 for its whole travel, 0..1
    // for a side), 0 when none.
    float value(const std::string& action) const;

    // Null stops the delivery (and the listening).
    void setDelegate(WKInputActionsDelegate* delegate);
    WKInputActionsDelegate* getDelegate() const { return m_delegate; }

    void keyPressed(WKKeyCode code) override;
    void keyReleased(WKKeyCode code) override;
    void mousePressed(WKMouseButton button, WKPoint position) override;
    void mouseReleased(WKMouseButton button, WKPoint position) override;
    void gamepadButtonPressed(int pad, WKGamepadButton button) override;
    void gamepadButtonReleased(int pad, WKGamepadButton button) override;
    void gamepadAxisMoved(int pad, WKGamepadAxis axis, float value) override;
    // It only listens: nothing stops at it.
    bool swallowsKey(WKKeyCode /*code*/) override { return false; }
    bool swallowsMouse(WKPoint /*position*/) override { return false; }
    bool swallowsButton(WKGamepadButton /*button*/) override { return false; }

private:
    struct Action {
        std::string name;
        std::vector<WKInputBinding> bindings;
        // Where its bindings were read.
        std::string file;
        int line = 0;
        // Bindings heard down (a pad's button counts once for each pad).
        int held = 0;
        // A binding of its line could not be read.
        bool unread = false;
    };

    // The actions a text holds, each problem named (and kept) on the way.
    std::vector<Action> read(const std::string& text, const std::string& fileName);
    // Said in a log line (within the bound); a mistake is also kept in
    // problems().
    void problem(const std::string& fileName, int line, const std::string& what, bool mistake = true);
    // After a read: how many problems were not shown, in one line.
    void endProblems(const std::string& fileName);
    // The name and binding indexes of m_actions, made afresh.
    void reindex();
    const Action* find(const std::string& action) const;
    // find for a poll: an action no file defines is named once.
    const Action* findPolled(const std::string& action) const;
    // The index of the action that has the binding, or -1.
    int owner(const WKInputBinding& binding) const;
    void listen(bool on);
    // A binding heard going down (up): the action's count and the delegate.
    void heard(const WKInputBinding& binding, bool down);

    std::vector<Action> m_actions;
    // m_actions' indexes by name, and by binding (WKInputBinding kind and
    // code: the bindings that may overlap one).
    std::unordered_map<std::string, size_t> m_byName;
    std::unordered_map<long long, std::vector<std::pair<WKInputBinding, size_t>>> m_byBinding;
    std::vector<std::string> m_problems;
    int m_problemCount = 0;
    // The unknown action names the program read, each said once.
    mutable std::set<std::string> m_unknownNamed;
    WKInputActionsDelegate* m_delegate = nullptr;
    bool m_listening = false;
    // What the events said is down, so a release heard without its press
    // (held before listening began) takes nothing away.
    bool m_keysDown[kWKKeyCount] = {};
    bool m_mouseDown[kWKMouseButtonCount] = {};
    bool m_padButtonsDown[kPads][kWKGamepadButtonCount] = {};
    float m_padAxes[kPads][kWKGamepadAxisCount] = {};
};

}  // namespace wick
