#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/ScriptEvent.h"

class ScriptPlayer;

// One command of the run-script language, as a row of one table: its
// words, its arguments, and the host events it makes when its time comes.
// The parser reads a line by its row; the player plays an event by its
// row. Adding a command is a kind, a row, and (for a new kind of argument)
// its reader in ScriptParser; --help and the README list the commands.
//
// The commands, after the line's time:
//   tap FX FY          a finger down now and up one frame later
//   down ID FX FY      finger ID (0 to 9) down
//   move ID FX FY      finger ID moves
//   up ID FX FY        finger ID lifted
//   screenshot NAME    the frame as NAME.png in the output folder
//   dump NAME          the state as a property list NAME.plist
//   resign, activate, background, foreground, quit
//   key NAME           a key down now and up one frame later
//   key down NAME      a key held down
//   key up NAME        a held key let go
//   key MODS+NAME      modifiers (shift, ctrl, alt, super, joined by "+")
//                      and the key down now, all up one frame later, as
//                      "key ctrl+s" or "key ctrl+shift+z"
//   mouse move FX FY   the mouse moves, no button needed
//   mouse down BUTTON FX FY   a mouse button (left, middle, right, x1, x2)
//   mouse up BUTTON FX FY     held down, or let go; the left button also
//                      makes a touch, as a window's does
//   wheel DX DY        the wheel turns, in notches (DY positive away from
//                      the user, DX to the right), decimal numbers
//   text "TEXT"        text typed, UTF-8, with \" and \\ for a quote and
//                      a backslash; reaches the game only while it takes
//                      typed text, as a window's
//   pad connect N      pad N (0 to 7) plugged in
//   pad disconnect N   pad N pulled out
//   pad down N BUTTON  a button of pad N held down
//   pad up N BUTTON    a held button let go
//   pad axis N AXIS V  an axis of pad N at V (-1 to 1)
//   resize W H         the surface becomes W x H pixels (each 1 to 8192):
//                      headless at once, through the queue as a window's
//                      resize is heard; in a window the window is asked
struct ScriptCommand {
    // What an argument is; a position, the wheel's notches and a size are
    // two tokens, the text is the quoted rest of the line.
    enum Argument {
        kNone,
        // FX FY: fractions of the window from its top-left corner, 0 to 1.
        kPosition,
        // ID: a finger, 0 to 9.
        kFinger,
        // NAME: a file of the output folder (.png or .plist by the kind).
        kCaptureName,
        // NAME or MODS+NAME: a key, with modifiers held around it.
        kKey,
        // BUTTON: left, middle, right, x1, x2.
        kMouseButton,
        // DX DY: notches, -1000 to 1000.
        kNotches,
        // "TEXT": UTF-8, \" and \\ inside.
        kText,
        // N: a pad, 0 to 7.
        kPad,
        kPadButton,
        kPadAxis,
        // V: an axis value, -1 to 1.
        kAxisValue,
        // W H: pixels, 1 to the launcher's largest side.
        kSize,
    };

    // "tap", "key down", "pad axis": the words the line gives after the
    // time.
    const char* name;
    ScriptEvent::Kind kind;
    Argument arguments[3];
    // Said for a line of this command with the wrong number of arguments,
    // instead of "NAME takes N arguments"; null for that.
    const char* usage;
    // Hands the event's host events to the player, in order.
    void (*play)(const ScriptEvent& event, ScriptPlayer& player);

    // The arguments as tokens of the line (a position is two).
    size_t tokenCount() const;
    // Whether the arguments are the quoted rest of the line.
    bool takesText() const { return arguments[0] == kText; }
    // "takes 2 arguments": the usage said for a wrong number of arguments.
    std::string countProblem() const;

    // Every command, one row per kind.
    static const std::vector<ScriptCommand>& table();
    static const ScriptCommand& of(ScriptEvent::Kind kind);
    // The command a line's tokens (after the time) name: the row of the
    // most words that begin them and whose argument count fits. Null with
    // the problem otherwise: the usage of the longest row that begins them,
    // what a family of commands takes ("mouse takes move, down or up"), or
    // an unknown command.
    static const ScriptCommand* find(const std::vector<std::string>& words, std::string* problem);
};
