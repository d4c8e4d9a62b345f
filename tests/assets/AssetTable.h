/*
 * Spells out, as plain data, what the resource folder must hold, so that tests can compare the
 * real files with it. Small helpers turn a prefix and a range into frame names, and the list
 * functions build their tables from these and from literal rows. The tables lean on each other by
 * name: an animation row names a sheet and a prefix whose numbered frames that sheet must list.
 * Nothing is cached, so each call returns a new list and the order of calls does not matter.
 */
#pragma once

#include <string>
#include <vector>

// What the game's resource folder must hold, written from the game's own
// resource names (not from the generator): every sprite sheet with its
// texture and frames, every image file with the size the screens need, the
// fonts, the animation table and the sounds.
namespace assettable {

// The animation table's frame naming: "000" and one digit below 10, "00"
// and the number from 10.
inline std::string numbered(const std::string& prefix, int n) {
    // Pads to four digits for 1 to 99: 7 gives "0007" and 12 gives "0012". From 100 on the number
    // would take five digits; the longest run here is 30.
    return prefix + (n < 10 ? "000" : "00") + std::to_string(n) + ".png";
}

// Appends frames 1 to count, both included, after what out already holds, so several runs can
// share one list. A count of 0 adds nothing.
inline void addNumbered(std::vector<std::string>& out, const std::string& prefix, int count) {
    for (int n = 1; n <= count; ++n) {
        out.push_back(numbered(prefix, n));
    }
}

// Appends the numbers first to last, both included and without padding: "Shell_" with 1 and 8
// gives "Shell_1.png" to "Shell_8.png". When last is below first, nothing is added.
inline void addPlain(std::vector<std::string>& out, const std::string& prefix, int first, int last,
                     const std::string& suffix = ".png") {
    for (int n = first; n <= last; ++n) {
        out.push_back(prefix + std::to_string(n) + suffix);
    }
}

struct Sheet {
    std::string plist;
    // Kept apart from plist because the two base names can differ, as with Magnet.plist and
    // MagnetAura.png.
    std::string texture;
    std::vector<std::string> frames;
    bool batched;  // drawn by a batch node of its texture
};

inline std::vector<Sheet> sheets() {
    std::vector<Sheet> out;
    // The six run lengths, 68 frames together, must equal the frame counts of the Hobbit rows in
    // animations(); a change to one needs the same change in the other.
    Sheet hobbit{"Hobbit.plist", "Hobbit.png", {}, false};
    addNumbered(hobbit.frames, "Hobbit_Run", 12);
    addNumbered(hobbit.frames, "Hobbit_Jump", 6);
    addNumbered(hobbit.frames, "Hobbit_Land", 6);
    addNumbered(hobbit.frames, "Hobbit_Fly", 8);
    addNumbered(hobbit.frames, "Hobbit_Fire", 6);
    addNumbered(hobbit.frames, "Hobbit_Die", 30);
    out.push_back(hobbit);

    // One sheet serves three actors of the animation table, with 8 moving and 6 dying frames each.
    // The prefixes differ in case ("Worm_Move", "Bubble_move") and must match the table's letter
    // for letter.
    Sheet enemies{"EnemyObjects.plist", "EnemyObjects.png", {}, false};
    addNumbered(enemies.frames, "MayBug_Move", 8);
    addNumbered(enemies.frames, "MayBug_Die", 6);
    addNumbered(enemies.frames, "Worm_Move", 8);
    addNumbered(enemies.frames, "Worm_Die", 6);
    addNumbered(enemies.frames, "Bubble_move", 8);
    addNumbered(enemies.frames, "Bubble_Die", 6);
    out.push_back(enemies);

    Sheet orc{"Orc.plist", "Orc.png", {}, false};
    addNumbered(orc.frames, "Orc_move_right", 10);
    addNumbered(orc.frames, "Orc_die", 8);
    out.push_back(orc);

    Sheet jewels{"Jewels.plist", "Jewels.png", {}, false};
    addPlain(jewels.frames, "redJewel", 1, 15);
    addPlain(jewels.frames, "greenJewel", 1, 15);
    addPlain(jewels.frames, "pinkJewel", 1, 15);
    addPlain(jewels.frames, "Shell_", 1, 8);
    jewels.frames.insert(jewels.frames.end(), {"MagicHat.png", "PowerUp.png", "Magnet.png", "Powerup_Bullet.png"});
    out.push_back(jewels);

    Sheet magnet{"Magnet.plist", "MagnetAura.png", {}, false};
    addPlain(magnet.frames, "magnet_", 1, 4);
    out.push_back(magnet);

    Sheet stars{"StarsEffect.plist", "StarsEffect.png", {}, false};
    // This run is padded to two digits, "01" to "09" and then "10", which fits neither numbered()
    // with its four digits nor addPlain() with no padding.
    for (int n = 1; n <= 10; ++n) {
        stars.frames.push_back("Effect_Stars_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png");
    }
    addPlain(stars.frames, "Effect_get_jewels", 1, 8);
    out.push_back(stars);

    out.push_back(Sheet{"Buttons.plist",
                        "Buttons.png",
                        {"pause.png", "pause1.png", "play_again.png", "play_again1.png", "leaderboard.png",
                         "leaderboard1.png", "home.png", "home1.png"},
                        false});
    out.push_back(Sheet{"NewBg.plist",
                        "NewBg.png",
                        {"tree_New.png", "bush_New.png", "box_New.png", "mushroom_New.png", "sun_flower_New.png",
                         "Ocstacle1.png", "Ocstacle2.png", "Ocstacle3.png"},
                        true});
    out.push_back(Sheet{"PlatformsNew.plist",
                        "PlatformsNew.png",
                        {"Ground.png", "UpGround.png", "DownGround.png", "CentrGround.png", "LeftTopEndPlatform.png",
                         "LeftMiddleEndPlatform.png", "LeftBottomEndPlatform.png", "RightTopEndPlatform.png",
                         "RightMiffleEndPlatform.png", "RightBottomEndPlatform.png"},
                        true});
    Sheet air{"AirElementNew.plist", "AirElementNew.png", {}, true};
    addPlain(air.frames, "", 1, 9);
    out.push_back(air);
    out.push_back(Sheet{"menu_Buttons.plist",
                        "menu_Buttons.png",
                        {"setting background.png", "more.png", "more1.png", "twitter.png", "twitter1.png",
                         "facebook.png", "facebook1.png", "sound.png", "sound_mute.png", "highscore.png",
                         "highscore1.png", "setting.png", "setting1.png"},
                        false});
    Sheet store{"Store_Items.plist", "Store_Items.png", {}, false};
    // Starts at 0, so this run has six frames, "upgrade bar0.png" to "upgrade bar5.png".
    addPlain(store.frames, "upgrade bar", 0, 5);
    // The last argument replaces the default ".png", so the running number stands before a fixed
    // "_5": the third name ends in "3_5.png".
    addPlain(store.frames, "", 1, 5, "_5.png");
    store.frames.insert(store.frames.end(),
                        {"Buy 1.png", "Buy 2.png", "Buy 3.png", "Upgrade.png", "Upgrade1.png", "power ups.png",
                         "power ups1.png", "power ups2.png", "get free schells 2.png", "get free schells 3.png"});
    out.push_back(store);
    out.push_back(Sheet{"lots.plist",
                        "lots.png",
                        {"Wing power up.png", "magnet power up.png", "bumper power up.png", "Magic Hat power up.png"},
                        false});
    return out;
}

// An image file: exact size when w and h are given (0 = free), otherwise at
// most maxW x maxH (0 = no bound).
struct Image {
    std::string name;
    // Exact width and height come as a pair: 480 and 320 ask for just that size, while 0 and 0
    // leave it to the two bounds below.
    int w;
    int h;
    // Each bound stands alone: 0 and 120 limit the height and leave the width open, 60 and 30
    // limit both.
    int maxW;
    int maxH;
};

// Rows read name, w, h, maxW, maxH, and no row sets both an exact size and a bound. A row with
// four zeros still lists the file but says nothing of its size.
inline std::vector<Image> images() {
    return {
        {"NewBg480x320.png", 480, 320, 0, 0},
        {"NewBg854x480.png", 854, 480, 0, 0},
        {"NewBg2048x640.png", 2048, 640, 0, 0},
        {"NewBg2048x786.png", 2048, 786, 0, 0},
        {"mainMenuBackground.png", 960, 640, 0, 0},
        {"mainMenuBackground-ipad.png", 1024, 768, 0, 0},
        {"mainMenuBackground_iphone5.png", 1136, 640, 0, 0},
        {"menubackground.png", 1024, 768, 0, 0},
        {"menubackground_iphone5.png", 1136, 640, 0, 0},
        {"FinishScreen.png", 960, 640, 0, 0},
        {"FinishScreen-ipad.png", 1024, 768, 0, 0},
        {"FinishScreen_iphone5.png", 1136, 640, 0, 0},
        {"Store_480x320.png", 480, 320, 0, 0},
        {"Store_1024x640.png", 1024, 640, 0, 0},
        {"STORE_BG_Ipad.png", 1024, 768, 0, 0},
        {"STORE_BG.png", 640, 420, 0, 0},
        {"Fuel Can.png", 75, 90, 0, 0},
        // The game's icon (an installed page's, a window's).
        {"Icon.png", 512, 512, 0, 0},
        {"btn_twitter_1.png", 79, 78, 0, 0},
        {"btn_twitter_2.png", 79, 78, 0, 0},
        {"Jetpack Fuel.png", 258, 119, 0, 0},
        {"lasergun.png", 258, 119, 0, 0},
        {"free coins twitter2.png", 244, 53, 0, 0},
        {"follow on twitter 1.png", 219, 78, 0, 0},
        {"follow on twitter 2.png", 219, 78, 0, 0},
        {"Icon_Store_Bullet.png", 0, 0, 0, 0},
        {"RecordMark.png", 0, 0, 0, 0},
        {"Light_bullet.png", 0, 0, 60, 30},
        {"Shoot_button_On.png", 0, 0, 0, 120},
        {"Shoot_ button_Press.png", 0, 0, 0, 120},
        {"GotCoins_text.png", 0, 0, 0, 0},
        {"Coin.png", 0, 0, 0, 0},
        {"yourScoreIs_text.png", 0, 0, 0, 0},
        {"NewHighscore.png", 0, 0, 0, 0},
        {"Distance_text.png", 0, 0, 0, 0},
        {"Home button.png", 0, 0, 130, 0},
        {"Leader board button.png", 0, 0, 130, 0},
        {"Retry button.png", 0, 0, 130, 0},
        {"btn_rate_1.png", 0, 0, 130, 0},
        {"btn_rate_2.png", 0, 0, 130, 0},
        {"play 1.png", 0, 0, 0, 0},
        {"play 2.png", 0, 0, 0, 0},
        {"btn_home_rate_1.png", 0, 0, 0, 0},
        {"btn_home_rate_2.png", 0, 0, 0, 0},
        {"single player1.png", 0, 0, 0, 0},
        {"single player2.png", 0, 0, 0, 0},
        {"multiplayerButton1.png", 0, 0, 0, 0},
        {"multiplayerButton2.png", 0, 0, 0, 0},
        {"backButton1.png", 0, 0, 0, 0},
        {"backButton2.png", 0, 0, 0, 0},
        {"item background.png", 0, 0, 368, 182},
        {"amount of shells.png", 0, 0, 0, 0},
        {"Next_Arrow.png", 0, 0, 0, 0},
        {"Previous_Arrow.png", 0, 0, 0, 0},
        {"playButton1.png", 0, 0, 0, 0},
        {"playButton2.png", 0, 0, 0, 0},
        {"freeCoinsButton1.png", 0, 0, 0, 0},
        {"freeCoinsButton2.png", 0, 0, 0, 0},
    };
}

// Frames the game makes from whole image files, with the rectangle it cuts.
struct WholeImageFrame {
    std::string name;
    int w;
    int h;
};

// The eight rectangles equal the exact sizes in images(), so each cut covers its whole picture. A
// size changed in one list must be changed in the other.
inline std::vector<WholeImageFrame> wholeImageFrames() {
    return {{"Fuel Can.png", 75, 90},          {"btn_twitter_1.png", 79, 78},
            {"btn_twitter_2.png", 79, 78},     {"Jetpack Fuel.png", 258, 119},
            {"lasergun.png", 258, 119},        {"free coins twitter2.png", 244, 53},
            {"follow on twitter 1.png", 219, 78}, {"follow on twitter 2.png", 219, 78}};
}

// A sound and its synthesised length in seconds (0 for the music loops).
struct Sound {
    std::string name;
    double seconds;
};

// The names double as file names: otherFiles() copies them into its list, so a sound added here
// becomes a required file as well.
inline std::vector<Sound> sounds() {
    return {{"jump.mp3", 0.25},
            {"jump higher.mp3", 0.35},
            {"collect shell.mp3", 0.2},
            {"flying fx.mp3", 2.0},
            {"magnet fx.mp3", 1.0},
            {"crash 2.mp3", 0.6},
            {"unvisible fx.mp3", 0.8},
            {"power up.mp3", 0.6},
            {"picking jewel.mp3", 0.6},
            {"snailBreakingPlatform1.mp3", 0.4},
            {"snailBreakingPlatform2.mp3", 0.4},
            {"snail landing on platform.mp3", 0.15},
            {"snail shooting.mp3", 0.25},
            {"collect bullet powerup.mp3", 0.4},
            {"hobbit dying.mp3", 1.2},
            {"bullet destroys enemy.mp3", 0.4},
            {"snail crashing into obstacles and enemies.mp3", 0.5},
            {"MainMenuselect.mp3", 0.1},
            {"upgrade.mp3", 0.8},
            {"Gameplay theme.mp3", 0},
            {"Main Menu Theme.mp3", 0}};
}

// One animation of the table.
struct Animation {
    std::string actor;
    std::string name;
    // Joined to the number with no separator, so it must be the very prefix used for the sheet's
    // frames: "Hobbit_Run" with 12 frames stands for "Hobbit_Run0001.png" to "Hobbit_Run0012.png".
    std::string prefix;
    int frames;
    // Extra passes over frames 17 to 23, not the number of times the whole animation plays; 0
    // plays each frame once.
    int repeat;
    std::string sheet;
};

// The Hobbit's death is the only row with a repeat, and with its 30 frames the only one long
// enough to reach frame 24, where a repeat begins.
inline std::vector<Animation> animations() {
    return {{"Hobbit", "Walking", "Hobbit_Run", 12, 0, "Hobbit.plist"},
            {"Hobbit", "Jumping", "Hobbit_Jump", 6, 0, "Hobbit.plist"},
            {"Hobbit", "landing", "Hobbit_Land", 6, 0, "Hobbit.plist"},
            {"Hobbit", "Flying", "Hobbit_Fly", 8, 0, "Hobbit.plist"},
            {"Hobbit", "Firing", "Hobbit_Fire", 6, 0, "Hobbit.plist"},
            {"Hobbit", "Dying", "Hobbit_Die", 30, 1, "Hobbit.plist"},
            {"Bug", "Walking", "MayBug_Move", 8, 0, "EnemyObjects.plist"},
            {"Bug", "Dying", "MayBug_Die", 6, 0, "EnemyObjects.plist"},
            {"Worm", "Walking", "Worm_Move", 8, 0, "EnemyObjects.plist"},
            {"Worm", "Dying", "Worm_Die", 6, 0, "EnemyObjects.plist"},
            {"Bubble", "Walking", "Bubble_move", 8, 0, "EnemyObjects.plist"},
            {"Bubble", "Dying", "Bubble_Die", 6, 0, "EnemyObjects.plist"},
            {"Orc", "Walking", "Orc_move_right", 10, 0, "Orc.plist"},
            {"Orc", "Dying", "Orc_die", 8, 0, "Orc.plist"}};
}

// The frame names an animation plays: from frame 1 up to its count, with
// every repeat pass inserting frames 17 to 23 again after frame 23.
inline std::vector<std::string> playedFrames(const std::string& prefix, int start, int count, int repeat) {
    // With start 1, count 30 and repeat 1 the result is frames 1 to 23, 17 to 23, then 24 to 30:
    // 37 names, seven more than count for the one pass.
    std::vector<std::string> out;
    for (int n = start; n < start + count; ++n) {
        // The jump back comes on arriving at 24, before that frame is added. Once repeat is down
        // to 0 the run goes on past 24; a run that ends earlier ignores repeat.
        if (repeat > 0 && n == 24) {
            --repeat;
            // Frame 17 is added in this same pass, and the loop's own step then leads to 18.
            n = 17;
        }
        out.push_back(numbered(prefix, n));
    }
    return out;
}

// Every file the folder holds beyond the sheets and images: the fonts, the
// animation table, the sounds, and the hand-written files copied in.
inline std::vector<std::string> otherFiles() {
    // Each font is a pair, a .fnt and its .png; the pictures are named here because images() does
    // not list them.
    std::vector<std::string> out = {"BigGold_Font.fnt", "BigGold_Font.png", "Distance_font.fnt", "Distance_font.png",
                                    "animations.plist", "Services.plist"};
    // The loop keeps the temporary list from sounds() alive until it ends. With 21 sounds the
    // result has 27 names.
    for (const Sound& s : sounds()) {
        out.push_back(s.name);
    }
    return out;
}

}  // namespace assettable
