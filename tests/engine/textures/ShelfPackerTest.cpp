#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/textures/WKShelfPacker.h"

using namespace wick;

namespace {

struct Placed {
    unsigned int x, y, w, h;
};

// Marks each rectangle's texels in a grid of the packer's side; false when
// one lies outside the square or over another.
bool noneOverlap(const std::vector<Placed>& placed, unsigned int side) {
    std::vector<uint8_t> grid(static_cast<size_t>(side) * side, 0);
    for (const Placed& p : placed) {
        if (p.x + p.w > side || p.y + p.h > side) {
            return false;
        }
        for (unsigned int y = p.y; y < p.y + p.h; ++y) {
            for (unsigned int x = p.x; x < p.x + p.w; ++x) {
                if (grid[static_cast<size_t>(y) * side + x]++) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

// Rectangles of mixed sizes placed, some freed, more placed, the square
// grown when full: none ever lies over another or outside the square, and
// each freed one's place is taken again.
TEST(ShelfPacker, PlacesNeverOverlapAndFreedPlacesAreUsedAgain) {
    WKShelfPacker packer(64, 2048);
    std::mt19937 random(7);
    std::vector<Placed> placed;
    for (int step = 0; step < 3000; ++step) {
        if (!placed.empty() && random() % 3 == 0) {
            const size_t i = random() % placed.size();
            ASSERT_TRUE(packer.free(placed[i].x, placed[i].y, placed[i].w, placed[i].h));
            placed[i] = placed.back();
            placed.pop_back();
            continue;
        }
        Placed p{0, 0, 1 + static_cast<unsigned int>(random() % 40), 1 + static_cast<unsigned int>(random() % 40)};
        while (!packer.place(p.w, p.h, &p.x, &p.y)) {
            ASSERT_TRUE(packer.grow()) << "full at " << placed.size() << " rectangles";
        }
        placed.push_back(p);
        if (step % 100 == 0) {
            ASSERT_TRUE(noneOverlap(placed, packer.getSide())) << "step " << step;
        }
    }
    EXPECT_TRUE(noneOverlap(placed, packer.getSide()));
    EXPECT_EQ(packer.placedCount(), placed.size());

    // One freed and one of its size placed: the same place.
    const Placed last = placed.back();
    ASSERT_TRUE(packer.free(last.x, last.y, last.w, last.h));
    Placed again{0, 0, last.w, last.h};
    ASSERT_TRUE(packer.place(again.w, again.h, &again.x, &again.y));
    EXPECT_EQ(again.x, last.x);
    EXPECT_EQ(again.y, last.y);
}

// A square where rectangles come and go holds no more shelves than the most
// it held at once: every round of the same loads leaves the same rows.
TEST(ShelfPacker, LoadAndFreeRoundsKeepTheSameRoom) {
    WKShelfPacker packer(128, 2048);
    unsigned int rowsAfterFirst = 0;
    unsigned int sideAfterFirst = 0;
    for (int round = 0; round < 50; ++round) {
        std::vector<Placed> placed;
        for (unsigned int i = 0; i < 60; ++i) {
            Placed p{0, 0, 5 + (i * 37 + static_cast<unsigned int>(round)) % 120, 5 + (i * 53) % 90};
            while (!packer.place(p.w, p.h, &p.x, &p.y)) {
                ASSERT_TRUE(packer.grow());
            }
            placed.push_back(p);
        }
        if (round == 0) {
            rowsAfterFirst = packer.rowsInShelves();
            sideAfterFirst = packer.getSide();
        }
        EXPECT_LE(packer.rowsInShelves(), rowsAfterFirst + 2 * 96) << "round " << round;
        EXPECT_EQ(packer.getSide(), sideAfterFirst) << "round " << round;
        for (const Placed& p : placed) {
            ASSERT_TRUE(packer.free(p.x, p.y, p.w, p.h));
        }
        EXPECT_EQ(packer.rowsInShelves(), 0u) << "an empty shelf keeps its rows";
        EXPECT_EQ(packer.placedCount(), 0u);
    }
}

// What is not a placed rectangle is refused and changes nothing.
TEST(ShelfPacker, FreeingWhatWasNotPlacedIsRefused) {
    WKShelfPacker packer(64, 64);
    unsigned int x = 0, y = 0;
    ASSERT_TRUE(packer.place(10, 10, &x, &y));
    struct Case {
        unsigned int x, y, w, h;
        const char* what;
    };
    const Case cases[] = {
        {x + 1, y, 10, 10, "another x"},    {x, y + 1, 10, 10, "another row"},
        {x, y, 9, 10, "another width"},     {x, y, 10, 30, "another shelf's height"},
        {5000, 5000, 10, 10, "outside"},    {x, y, 0, 0, "empty"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(packer.free(c.x, c.y, c.w, c.h)) << c.what;
    }
    EXPECT_TRUE(packer.free(x, y, 10, 10));
    EXPECT_FALSE(packer.free(x, y, 10, 10)) << "freed twice";
    EXPECT_FALSE(packer.place(0, 5, &x, &y));
    EXPECT_FALSE(packer.place(65, 5, &x, &y)) << "wider than the square";
    EXPECT_FALSE(packer.grow()) << "already at its largest side";
}

// Growing doubles the side and gives the room to shelves already there: a
// row that was full takes more after it.
TEST(ShelfPacker, GrowingWidensShelvesAndAddsRows) {
    WKShelfPacker packer(32, 128);
    unsigned int x = 0, y = 0;
    ASSERT_TRUE(packer.place(32, 16, &x, &y));
    ASSERT_TRUE(packer.place(32, 16, &x, &y));
    EXPECT_FALSE(packer.place(32, 16, &x, &y)) << "the square is full";
    ASSERT_TRUE(packer.grow());
    EXPECT_EQ(packer.getSide(), 64u);
    ASSERT_TRUE(packer.place(32, 16, &x, &y));
    EXPECT_EQ(x, 32u) << "beside the first, on its shelf";
    EXPECT_LT(y, 32u);
    ASSERT_TRUE(packer.place(64, 30, &x, &y));
    EXPECT_EQ(y, 32u) << "a new shelf in the added rows";
}

// Cells freed side by side make one span again, whichever goes first: a
// rectangle as wide as both takes their place on the shelf.
TEST(ShelfPacker, NeighboursFreedMakeOneSpanAgain) {
    for (const bool leftFirst : {true, false}) {
        WKShelfPacker packer(64, 64);
        unsigned int x[3] = {}, y[3] = {};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(packer.place(20, 10, &x[i], &y[i]));
        }
        ASSERT_EQ(y[0], y[2]) << "one shelf";
        const int first = leftFirst ? 0 : 1;
        ASSERT_TRUE(packer.free(x[first], y[first], 20, 10));
        ASSERT_TRUE(packer.free(x[1 - first], y[1 - first], 20, 10));
        unsigned int wideX = 0, wideY = 0;
        ASSERT_TRUE(packer.place(40, 10, &wideX, &wideY));
        EXPECT_EQ(wideX, std::min(x[0], x[1])) << (leftFirst ? "left freed first" : "right freed first");
        EXPECT_EQ(wideY, y[0]);
    }
}

// A square wider than a strip holds shelves side by side: rectangles of one
// size fill it across, not only its first strip.
TEST(ShelfPacker, AWideSquareFillsEveryStrip) {
    WKShelfPacker packer(128, 1024);
    unsigned int placed = 0;
    unsigned int x = 0, y = 0, rightmost = 0;
    for (;;) {
        while (!packer.place(100, 100, &x, &y) && packer.grow()) {
        }
        if (packer.placedCount() == placed) {
            break;
        }
        ++placed;
        rightmost = std::max(rightmost, x + 100);
    }
    EXPECT_EQ(packer.getSide(), 1024u);
    EXPECT_EQ(placed, 90u) << "nine shelves 104 rows high, ten across";
    EXPECT_GT(rightmost, 512u);
}

// A rectangle takes a shelf of its own class, or one taller by at most half
// its height that has room, before it starts a shelf: a row in use costs
// less than a new one.
TEST(ShelfPacker, AShortRectangleTakesATallerShelfWithRoom) {
    WKShelfPacker packer(64, 64);
    unsigned int x = 0, y = 0;
    ASSERT_TRUE(packer.place(10, 20, &x, &y));
    ASSERT_TRUE(packer.place(10, 15, &x, &y));
    EXPECT_EQ(y, 0u) << "on the shelf of 20";
    EXPECT_EQ(packer.rowsInShelves(), 20u);
    ASSERT_TRUE(packer.place(10, 12, &x, &y));
    EXPECT_EQ(y, 20u) << "20 rows would waste more than half of 12";
}

// A full square refuses a rectangle; once one of its rectangles goes, one
// of that size takes its place.
TEST(ShelfPacker, AFullSquareTakesARectangleOnceAnotherWent) {
    WKShelfPacker packer(64, 64);
    std::vector<Placed> placed;
    Placed p{0, 0, 20, 20};
    while (packer.place(p.w, p.h, &p.x, &p.y)) {
        placed.push_back(p);
    }
    ASSERT_EQ(placed.size(), 9u);
    EXPECT_FALSE(packer.place(20, 20, &p.x, &p.y)) << "still full";
    ASSERT_TRUE(packer.free(placed[4].x, placed[4].y, 20, 20));
    ASSERT_TRUE(packer.place(20, 20, &p.x, &p.y));
    EXPECT_EQ(p.x, placed[4].x);
    EXPECT_EQ(p.y, placed[4].y);
}

// A width refused says nothing of a narrower one: it still takes the room
// the shelves have left.
TEST(ShelfPacker, ANarrowerRectangleFitsWhereAWiderOneWasRefused) {
    WKShelfPacker packer(64, 64);
    unsigned int x = 0, y = 0;
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(packer.place(40, 20, &x, &y));
    }
    EXPECT_FALSE(packer.place(30, 20, &x, &y)) << "24 left on each shelf, 4 rows below";
    ASSERT_TRUE(packer.place(24, 20, &x, &y));
    EXPECT_EQ(x, 40u);
}
