/*
 * Draws the buttons, captions, cards and boards of the interface and returns them as lists of
 * named pictures. A few local helpers do the drawing: pill() and disc() build a raised button from
 * a dark lip and a coloured face, board() makes wooden panels, and caption() and upgradeIcon()
 * handle text and store cards. Icons are passed in as functions that draw around the origin, and
 * the helper moves and scales the painter before calling them. The public methods are mostly
 * tables that pair an output name with a helper call, so a name and its state must be changed with
 * care.
 */
#include "tools/assetgen/ButtonArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

using IconFn = std::function<void(Painter&)>;

// kPressed darkens the face and moves it down; kDisabled changes only the colour, leaving the face
// in its raised position.
enum class State { kNormal, kPressed, kDisabled };

const double kLip = 5;  // depth of a button's lip

// A disabled button ignores its own colour. The return after the switch is reached only by a value
// outside the enum.
Rgb faceColour(const Rgb& colour, State state) {
    switch (state) {
        case State::kNormal: return colour;
        case State::kPressed: return colour.darker(0.82);
        case State::kDisabled: return palette::kButtonGrey;
    }
    return colour;
}

// The largest label size up to maxSize that fits the width.
double fitSize(const std::string& text, double maxSize, double width) {
    double size = maxSize;
    // Goes down in half steps from maxSize and gives up at 8, so a very long text may still be
    // wider than asked. A maxSize of 8 or less comes back unchanged.
    while (size > 8 && Painter::textWidth(text, size) > width) {
        size -= 0.5;
    }
    return size;
}

// A candy pill w x h with an optional icon at the left and a label.
Bitmap pill(int w, int h, const Rgb& colour, const std::string& label, State state, const IconFn& icon = nullptr,
            double iconSize = 0) {
    Painter p(w, h);
    const double pad = 3;
    // Body and lip together fill the height between the margins: for h = 42 the body is 42 - 6 - 5
    // = 31 high, its face starts at 3, and the lip shape ends at 39.
    const double bodyH = h - 2 * pad - kLip;
    // A pressed face drops 3.5 of the lip's 5 pixels, so a thin edge of lip still shows below it.
    // Gloss, icon and label all add `down` and so move with the face.
    const double down = state == State::kPressed ? kLip - 1.5 : 0;
    const double r = bodyH / 2;
    const Rgb face = faceColour(colour, state);
    // The lip is the same shape in a darker colour, set kLip lower and drawn first so that the
    // face covers all but its bottom edge.
    p.roundRect(pad, pad + kLip, w - 2 * pad, bodyH, r);
    p.fillFlat(face.darker(0.62), 3);
    p.roundRect(pad, pad + down, w - 2 * pad, bodyH, r);
    p.fillToon(face, 3, 3, 2);
    p.gloss(pad, pad + down, w - 2 * pad, bodyH, r);
    // The text keeps off the round ends by 0.6 of their radius.
    double textLeft = pad + r * 0.6, textRight = w - pad - r * 0.6;
    // An empty IconFn must not be called, so this test also covers pills without an icon. The
    // scale makes 100 drawing units iconSize pixels wide, and save and restore keep that transform
    // away from the label.
    if (icon) {
        const double cx = pad + r + 2, cy = pad + down + bodyH / 2;
        p.save();
        p.translate(cx, cy);
        p.scale(iconSize / 100.0, iconSize / 100.0);
        icon(p);
        p.restore();
        textLeft = cx + iconSize / 2 + 2;
    }
    if (!label.empty()) {
        // The text is limited by both height and width. For the 236 x 104 "PLAY" pill with icon
        // size 44, the body is 93 high, so the size starts at 51.15; the text area runs from 75.5
        // to 205.1, which leaves 125.6 after the 4 pixels of slack.
        const double size = fitSize(label, bodyH * 0.55, textRight - textLeft - 4);
        p.caption(label, size, (textLeft + textRight) / 2, pad + down + bodyH / 2 - 1, palette::kWhite,
                  palette::kCream, std::max(2.0, size * 0.11));
    }
    return p.bitmap();
}

// A round button of diameter d with an icon, on a canvas of d x h (h = d
// unless given).
Bitmap disc(int d, const Rgb& colour, State state, const IconFn& icon, double iconScale = 0.56, int h = 0) {
    Painter p(d, h > 0 ? h : d);
    const double pad = 3;
    // The smaller side sets the radius, so the disc fits a canvas that is not square: 79 x 78
    // gives (78 - 6 - 5) / 2 = 33.5.
    const double r = (std::min(d, p.height()) - 2 * pad - kLip) / 2;
    const double cx = d / 2.0, down = state == State::kPressed ? kLip - 1.5 : 0;
    const Rgb face = faceColour(colour, state);
    p.circle(cx, pad + r + kLip, r);
    p.fillFlat(face.darker(0.62), 3);
    p.circle(cx, pad + r + down, r);
    p.fillToon(face, 3, 3, 2);
    // The soft highlight sits in the upper part of the face, slightly left of the middle, and
    // sinks with it when pressed.
    p.ellipse(cx - r * 0.1, pad + down + r * 0.55, r * 0.62, r * 0.34);
    p.fill(palette::kWhite, 0.35);
    p.save();
    p.translate(cx, pad + r + down);
    // Dividing by 50 makes 100 drawing units span iconScale of the disc's diameter: with r = 33.5
    // and 0.56 that is 37.5 of 67 pixels.
    p.scale(r * iconScale / 50.0, r * iconScale / 50.0);
    icon(p);
    p.restore();
    return p.bitmap();
}

// A caption picture: text centred in w x h.
Bitmap caption(const std::string& text, int w, int h, const Rgb& top, const Rgb& bottom) {
    Painter p(w, h);
    // The 12 pixels taken off the width leave room for the outline at both ends.
    const double size = fitSize(text, h * 0.75, w - 12);
    p.caption(text, size, w / 2.0, h / 2.0 - 2, top, bottom, std::max(2.5, size * 0.12));
    return p.bitmap();
}

// A wooden board with a parchment face.
void board(Painter& p, double x, double y, double w, double h, double r) {
    p.roundRect(x, y, w, h, r);
    p.fillToon(palette::kWood, 3.5, 4, 2.5);
    // The face is set in by 8 pixels, which leaves the wooden rim. Its corner radius shrinks by 6
    // but stays at 2 or more for boards with tight corners.
    p.roundRect(x + 8, y + 8, w - 16, h - 16, std::max(2.0, r - 6));
    p.fillToon(palette::kParchment, 2.5, 0, 0);
    // The same shape is laid down again to stroke the inner border over the filled parchment.
    p.roundRect(x + 8, y + 8, w - 16, h - 16, std::max(2.0, r - 6));
    p.stroke(palette::kWoodDark, 2);
    // One nail in each corner, 4.5 pixels in from both edges. The outer corner is rounded by r, so
    // a larger radius brings the board's edge closer to the nails.
    const double nails[][2] = {{x + 4.5, y + 4.5}, {x + w - 4.5, y + 4.5}, {x + 4.5, y + h - 4.5}, {x + w - 4.5, y + h - 4.5}};
    for (const auto& n : nails) {
        p.circle(n[0], n[1], 2);
        p.fill(palette::kGoldDark);
    }
}

// Only wraps a plain drawing function as an IconFn; the size comes from the transform the caller
// has set. Icons that take further arguments need a lambda instead, as for the speaker, star and
// arrow.
IconFn scaled(void (*fn)(Painter&)) {
    return [fn](Painter& p) { fn(p); };
}

// An upgrade icon card: the picture in the left part, the name above where
// the store puts the price.
Bitmap upgradeIcon(const std::string& name, const IconFn& icon) {
    Painter p(258, 119);
    p.circle(58, 60, 54);
    p.fillRadial(58, 60, 54, palette::kWhite, 0.9, palette::kGoldLight, 0);
    p.save();
    p.translate(58, 60);
    p.scale(0.95, 0.95);
    icon(p);
    p.restore();
    // The name is centred at 190 and at most 130 wide, so it lies between 125 and 255: right of
    // the glow, which ends at 112, and inside the 258 pixel card.
    const double size = fitSize(name, 24, 130);
    p.caption(name, size, 190, 24, palette::kWhite, palette::kCream, 2.8);
    return p.bitmap();
}

}  // namespace

// Buttons come in pairs, and here the name with a 1 at the end is the pressed picture. Both of a
// pair use the same size, so swapping them does not shift the button.
std::vector<NamedPicture> ButtonArt::runButtons() {
    std::vector<NamedPicture> out;
    out.push_back({"pause.png", disc(76, palette::kButtonOrange, State::kNormal, scaled(&Icons::pauseBars), 0.5)});
    out.push_back({"pause1.png", disc(76, palette::kButtonOrange, State::kPressed, scaled(&Icons::pauseBars), 0.5)});
    out.push_back({"play_again.png", disc(86, palette::kButtonGreen, State::kNormal, scaled(&Icons::retryArrow))});
    out.push_back({"play_again1.png", disc(86, palette::kButtonGreen, State::kPressed, scaled(&Icons::retryArrow))});
    out.push_back({"leaderboard.png", disc(86, palette::kButtonBlue, State::kNormal, scaled(&Icons::podium))});
    out.push_back({"leaderboard1.png", disc(86, palette::kButtonBlue, State::kPressed, scaled(&Icons::podium))});
    out.push_back({"home.png", disc(86, palette::kButtonOrange, State::kNormal, scaled(&Icons::house))});
    out.push_back({"home1.png", disc(86, palette::kButtonOrange, State::kPressed, scaled(&Icons::house))});
    return out;
}

std::vector<NamedPicture> ButtonArt::menuButtons() {
    std::vector<NamedPicture> out;
    {
        Painter p(104, 336);
        board(p, 4, 4, 96, 328, 22);
        out.push_back({"setting background.png", p.bitmap()});
    }
    out.push_back({"more.png", pill(124, 66, palette::kButtonPurple, "MORE", State::kNormal)});
    out.push_back({"more1.png", pill(124, 66, palette::kButtonPurple, "MORE", State::kPressed)});
    out.push_back({"twitter.png", disc(56, palette::kButtonBlue, State::kNormal, scaled(&Icons::chatBubble))});
    out.push_back({"twitter1.png", disc(56, palette::kButtonBlue, State::kPressed, scaled(&Icons::chatBubble))});
    out.push_back({"facebook.png", disc(56, palette::kButtonBlue.darker(0.8), State::kNormal, scaled(&Icons::thumbsUp))});
    out.push_back({"facebook1.png", disc(56, palette::kButtonBlue.darker(0.8), State::kPressed, scaled(&Icons::thumbsUp))});
    // These two show a setting rather than a press: both are drawn raised, and the colour and the
    // speaker's flag tell them apart.
    out.push_back({"sound.png", disc(56, palette::kButtonGreen, State::kNormal, [](Painter& p) { Icons::speaker(p, false); })});
    out.push_back({"sound_mute.png", disc(56, palette::kButtonRed, State::kNormal, [](Painter& p) { Icons::speaker(p, true); })});
    out.push_back({"highscore.png", disc(56, palette::kButtonOrange, State::kNormal, scaled(&Icons::trophy))});
    out.push_back({"highscore1.png", disc(56, palette::kButtonOrange, State::kPressed, scaled(&Icons::trophy))});
    out.push_back({"setting.png", disc(84, palette::kButtonGrey.darker(0.9), State::kNormal, scaled(&Icons::gear), 0.62)});
    // The pressed gear is given a darker grey to begin with, and faceColour() darkens it once
    // more.
    out.push_back({"setting1.png", disc(84, palette::kButtonGrey.darker(0.75), State::kPressed, scaled(&Icons::gear), 0.62)});
    return out;
}

std::vector<NamedPicture> ButtonArt::storeItems() {
    std::vector<NamedPicture> out;
    // Six bars, for no upgrade up to five; the first `level` cells are green and the rest dark.
    for (int level = 0; level <= 5; ++level) {
        Painter p(196, 28);
        p.roundRect(2, 2, 192, 24, 12);
        p.fillToon(palette::kWoodDark, 3, 0, 0);
        for (int i = 0; i < 5; ++i) {
            // Cells are 34 wide and 37 apart, so gaps are 3 pixels. The last one ends at 7 + 4 *
            // 37 + 34 = 189, leaving 5 pixels to the frame's end at 194, the same as on the left.
            p.roundRect(7 + i * 37, 6, 34, 16, 6);
            if (i < level) {
                p.fillToon(palette::kButtonGreen, 2, 2, 1.5);
            } else {
                p.fillFlat(palette::kWoodDark.darker(0.7), 0);
            }
        }
        out.push_back({"upgrade bar" + std::to_string(level) + ".png", p.bitmap()});
    }
    // Starts at 1, so there is a bar for level 0 but no "0/5" caption.
    for (int level = 1; level <= 5; ++level) {
        out.push_back({std::to_string(level) + "_5.png",
                       caption(std::to_string(level) + "/5", 70, 32, palette::kWhite, palette::kGoldLight)});
    }
    // The number after "Buy" stands for the state: 1 raised, 2 pressed, 3 greyed out.
    out.push_back({"Buy 1.png", pill(124, 42, palette::kButtonGreen, "BUY", State::kNormal)});
    out.push_back({"Buy 2.png", pill(124, 42, palette::kButtonGreen, "BUY", State::kPressed)});
    out.push_back({"Buy 3.png", pill(124, 42, palette::kButtonGreen, "BUY", State::kDisabled)});
    out.push_back({"Upgrade.png", pill(124, 42, palette::kButtonOrange, "UPGRADE", State::kNormal)});
    out.push_back({"Upgrade1.png", pill(124, 42, palette::kButtonOrange, "UPGRADE", State::kPressed)});
    const IconFn star = [](Painter& p) { Icons::star(p, palette::kGold); };
    // This one comes out grey: kDisabled overrides the blue passed in. The other two are raised,
    // and only their colour differs.
    out.push_back({"power ups.png", pill(206, 60, palette::kButtonBlue, "POWER UPS", State::kDisabled, star, 34)});
    out.push_back({"power ups1.png", pill(206, 60, palette::kButtonBlue, "POWER UPS", State::kNormal, star, 34)});
    out.push_back({"power ups2.png", pill(206, 60, palette::kButtonPurple, "POWER UPS", State::kNormal, star, 34)});
    const IconFn shell = [](Painter& p) { Icons::shell(p); };
    // The numbering runs the other way here: 2 is the pressed picture and 3 the raised one.
    out.push_back({"get free schells 2.png", pill(100, 62, palette::kButtonGreen, "FREE", State::kPressed, shell, 30)});
    out.push_back({"get free schells 3.png", pill(100, 62, palette::kButtonGreen, "FREE", State::kNormal, shell, 30)});
    return out;
}

std::vector<NamedPicture> ButtonArt::storeIcons() {
    std::vector<NamedPicture> out;
    out.push_back({"Wing power up.png", upgradeIcon("WINGS", scaled(&Icons::wings))});
    out.push_back({"magnet power up.png", upgradeIcon("MAGNET", scaled(&Icons::magnet))});
    // The output name and the caption drawn on the card are independent; changing the caption
    // leaves the frame's name alone.
    out.push_back({"bumper power up.png", upgradeIcon("SPRING", scaled(&Icons::spring))});
    out.push_back({"Magic Hat power up.png", upgradeIcon("MAGIC HAT", scaled(&Icons::wizardHat))});
    return out;
}

// These pictures are not packed into a sheet: AssetGenerator::run() writes each one as a file of
// its own, so the names here are file names, spaces and capitals included.
std::vector<NamedPicture> ButtonArt::imageFiles() {
    std::vector<NamedPicture> out;
    const IconFn bubble = scaled(&Icons::chatBubble);
    // The canvas is one pixel wider than high, so the height is passed explicitly, which means the
    // icon scale before it must be spelled out too.
    out.push_back({"btn_twitter_1.png", disc(79, palette::kButtonBlue, State::kNormal, bubble, 0.56, 78)});
    out.push_back({"btn_twitter_2.png", disc(79, palette::kButtonBlue, State::kPressed, bubble, 0.56, 78)});
    out.push_back({"Jetpack Fuel.png", upgradeIcon("JET-PACK", scaled(&Icons::jetpack))});
    out.push_back({"lasergun.png", upgradeIcon("SPARK GUN", scaled(&Icons::rayGun))});
    {
        Painter p(244, 53);
        board(p, 1, 1, 242, 51, 12);
        p.save();
        p.translate(30, 27);
        p.scale(0.36, 0.36);
        Icons::shell(p);
        p.restore();
        // The text is centred at 140 and at most 180 wide, so it starts no further left than 50,
        // to the right of the shell placed at 30.
        const double size = fitSize("Follow us: +250", 24, 180);
        p.caption("Follow us: +250", size, 140, 26, palette::kGoldLight, palette::kGold, 2.5);
        out.push_back({"free coins twitter2.png", p.bitmap()});
    }
    out.push_back({"follow on twitter 1.png", pill(219, 78, palette::kButtonBlue, "FOLLOW", State::kNormal, bubble, 40)});
    out.push_back({"follow on twitter 2.png", pill(219, 78, palette::kButtonBlue, "FOLLOW", State::kPressed, bubble, 40)});
    {
        // No save or restore is needed in a block like this, because the painter draws one icon
        // and is then dropped.
        Painter p(44, 44);
        p.translate(22, 22);
        p.scale(0.42, 0.42);
        Icons::bolt(p);
        out.push_back({"Icon_Store_Bullet.png", p.bitmap()});
    }
    {
        Painter p(60, 88);
        // The flag's origin is set 4 pixels right of the canvas centre at 30.
        p.translate(34, 44);
        p.scale(0.88, 0.9);
        Icons::flag(p);
        out.push_back({"RecordMark.png", p.bitmap()});
    }
    {
        Painter p(44, 20);
        p.translate(22, 10);
        p.scale(0.44, 0.4);
        Icons::lightBolt(p);
        out.push_back({"Light_bullet.png", p.bitmap()});
    }
    const IconFn bolt = [](Painter& p) {
        // This scale multiplies the one disc() has already set, making the bolt 1.3 times larger;
        // disc() restores the painter afterwards, so it does not carry over.
        p.scale(1.3, 1.3);
        Icons::bolt(p);
    };
    out.push_back({"Shoot_button_On.png", disc(112, palette::kButtonBlue, State::kNormal, bolt, 0.6)});
    out.push_back({"Shoot_ button_Press.png", disc(112, palette::kButtonBlue, State::kPressed, bolt, 0.6)});
    out.push_back({"GotCoins_text.png", caption("Shells", 150, 48, palette::kGoldLight, palette::kGold)});
    {
        Painter p(46, 46);
        p.translate(23, 23);
        p.scale(0.42, 0.42);
        Icons::shell(p);
        out.push_back({"Coin.png", p.bitmap()});
    }
    out.push_back({"yourScoreIs_text.png", caption("Score", 170, 48, palette::kWhite, palette::kSkyBlue)});
    {
        Painter p(124, 64);
        // The burst is filled first and the words go over it, limited to 110 of the 124 pixels so
        // that their outline stays on the canvas.
        p.star(62, 32, 30, 22, 12);
        p.fillToon(palette::kRed, 3, 3, 2);
        const double size = fitSize("NEW BEST!", 22, 110);
        p.caption("NEW BEST!", size, 62, 31, palette::kWhite, palette::kGoldLight, 2.5);
        out.push_back({"NewHighscore.png", p.bitmap()});
    }
    out.push_back({"Distance_text.png", caption("Distance", 176, 48, palette::kWhite, palette::kSkyBlue)});
    out.push_back({"Home button.png", disc(104, palette::kButtonOrange, State::kNormal, scaled(&Icons::house))});
    out.push_back({"Leader board button.png", disc(104, palette::kButtonBlue, State::kNormal, scaled(&Icons::podium))});
    out.push_back({"Retry button.png", disc(104, palette::kButtonGreen, State::kNormal, scaled(&Icons::retryArrow))});
    // Used by both kinds of rate button below; the light gold differs from the star in
    // storeItems().
    const IconFn star = [](Painter& p) { Icons::star(p, palette::kGoldLight); };
    out.push_back({"btn_rate_1.png", disc(104, palette::kButtonPurple, State::kNormal, star)});
    out.push_back({"btn_rate_2.png", disc(104, palette::kButtonPurple, State::kPressed, star)});
    const IconFn play = scaled(&Icons::playTriangle);
    // The same play icon serves the smaller play buttons further down, which pass 28 instead of 44
    // to suit their lower body.
    out.push_back({"play 1.png", pill(236, 104, palette::kButtonGreen, "PLAY", State::kNormal, play, 44)});
    out.push_back({"play 2.png", pill(236, 104, palette::kButtonGreen, "PLAY", State::kPressed, play, 44)});
    out.push_back({"btn_home_rate_1.png", pill(128, 66, palette::kButtonPurple, "RATE", State::kNormal, star, 30)});
    out.push_back({"btn_home_rate_2.png", pill(128, 66, palette::kButtonPurple, "RATE", State::kPressed, star, 30)});
    out.push_back({"single player1.png", pill(330, 86, palette::kButtonGreen, "SINGLE PLAYER", State::kNormal)});
    out.push_back({"single player2.png", pill(330, 86, palette::kButtonGreen, "SINGLE PLAYER", State::kPressed)});
    out.push_back({"multiplayerButton1.png", pill(330, 86, palette::kButtonBlue, "MULTIPLAYER", State::kNormal)});
    out.push_back({"multiplayerButton2.png", pill(330, 86, palette::kButtonBlue, "MULTIPLAYER", State::kPressed)});
    const IconFn back = [](Painter& p) { Icons::arrow(p, false); };
    out.push_back({"backButton1.png", pill(204, 60, palette::kButtonOrange, "BACK", State::kNormal, back, 30)});
    out.push_back({"backButton2.png", pill(204, 60, palette::kButtonOrange, "BACK", State::kPressed, back, 30)});
    {
        Painter p(356, 178);
        board(p, 3, 3, 350, 172, 18);
        out.push_back({"item background.png", p.bitmap()});
    }
    {
        Painter p(236, 64);
        // A corner radius of 28 on a board 60 high gives nearly round ends. The shell takes the
        // left side and the rest of the face is left blank.
        board(p, 2, 2, 232, 60, 28);
        p.save();
        p.translate(32, 32);
        p.scale(0.4, 0.4);
        Icons::shell(p);
        p.restore();
        out.push_back({"amount of shells.png", p.bitmap()});
    }
    // The first pass draws the previous arrow and the second the next one; `right` picks both the
    // icon's direction and the file name, so the two stay in step.
    for (int right = 0; right < 2; ++right) {
        Painter p(62, 86);
        // Built by hand in the manner of pill(), which would round the ends fully; here the
        // corners are only 16. The arrow's origin (31, 39) is the middle of the face: 3 + 56 / 2
        // and 3 + 72 / 2.
        p.roundRect(3, 3 + kLip, 56, 72, 16);
        p.fillFlat(palette::kButtonGreen.darker(0.62), 3);
        p.roundRect(3, 3, 56, 72, 16);
        p.fillToon(palette::kButtonGreen, 3, 3, 2);
        p.gloss(3, 3, 56, 72, 16);
        p.save();
        p.translate(31, 39);
        p.scale(0.42, 0.42);
        Icons::arrow(p, right == 1);
        p.restore();
        out.push_back({right ? "Next_Arrow.png" : "Previous_Arrow.png", p.bitmap()});
    }
    out.push_back({"playButton1.png", pill(204, 60, palette::kButtonGreen, "PLAY", State::kNormal, play, 28)});
    out.push_back({"playButton2.png", pill(204, 60, palette::kButtonGreen, "PLAY", State::kPressed, play, 28)});
    const IconFn video = scaled(&Icons::playVideo);
    out.push_back({"freeCoinsButton1.png", pill(204, 60, palette::kButtonPurple, "FREE SHELLS", State::kNormal, video, 34)});
    out.push_back({"freeCoinsButton2.png", pill(204, 60, palette::kButtonPurple, "FREE SHELLS", State::kPressed, video, 34)});
    return out;
}

}  // namespace assetgen
