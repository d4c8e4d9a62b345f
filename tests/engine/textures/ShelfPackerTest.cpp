#include <gtest/gtest.h>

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
