/*
 * Holds the achievements as one constant array and hands it out as a pointer with a length, to be
 * read from index 0 to count() - 1. Nothing here tracks progress or reports anything. The array
 * has static storage, so the pointer stays valid for the whole program.
 */
#include "game/gameplay/AchievementTable.h"

namespace {

// Rows are grouped by counter with rising thresholds: distance from 250 to 4000, kills from 3 to
// 250, jewels from 5 to 100. Renaming an identifier also renames the key of its stored flag, so a
// flag saved under the old name would no longer be found.
const AchievementTable::Entry kEntries[] = {
    {"com.tumblewick.littlerunner", AchievementTable::kCounterDistance, 250,
     "Submitting Achievement Little Runner"},
    {"com.tumblewick.runner", AchievementTable::kCounterDistance, 350, "Submitting Achivement Runner"},
    {"com.tumblewick.sprinter", AchievementTable::kCounterDistance, 500, "Submitting Achivement Sprinter"},
    {"com.tumblewick.halfmarathon", AchievementTable::kCounterDistance, 1000,
     "Submitting Achivement Half Marathon"},
    {"com.tumblewick.marathon", AchievementTable::kCounterDistance, 2000, "Submitting Achivement Marathon"},
    {"com.tumblewick.spartan", AchievementTable::kCounterDistance, 4000, "Submitting Achivement Spartan"},
    {"com.tumblewick.lowlife", AchievementTable::kCounterKills, 3, "Submitting Achivement LowLife"},
    {"com.tumblewick.gangster_wannabe", AchievementTable::kCounterKills, 8,
     "Submitting Achivement Gangster Wannabe"},
    {"com.tumblewick.gangster_assistant", AchievementTable::kCounterKills, 15,
     "Submitting Achivement Gangster Assistant"},
    {"com.tumblewick.gangster", AchievementTable::kCounterKills, 30, "Submitting Achivement Gangster"},
    {"com.tumblewick.assassin", AchievementTable::kCounterKills, 50, "Submitting Achivement Assassin"},
    {"com.tumblewick.rambo", AchievementTable::kCounterKills, 75, "Submitting Achivement Rambo"},
    {"com.tumblewick.killing_machine", AchievementTable::kCounterKills, 125,
     "Submitting Achivement Killing Machine"},
    {"com.tumblewick.james_bond", AchievementTable::kCounterKills, 250, "Submitting Achivement James Bond"},
    {"com.tumblewick.pack_of_gems", AchievementTable::kCounterJewels, 5, "Submitting Achivement Pack of Gems"},
    {"com.tumblewick.collector", AchievementTable::kCounterJewels, 15, nullptr},
    {"com.tumblewick.gold_digger", AchievementTable::kCounterJewels, 30, "Submitting Achivement Gold Digger"},
    {"com.tumblewick.rich_man", AchievementTable::kCounterJewels, 50, "Submitting Achivement Rich Man"},
    {"com.tumblewick.bling_bling", AchievementTable::kCounterJewels, 100, "Submitting Achivement Bling Bling"},
};

}  // namespace

const AchievementTable::Entry* AchievementTable::entries() {
    return kEntries;
}

size_t AchievementTable::count() {
    // Follows the array, so a new row needs no change here; the present rows give 19. It works
    // only where kEntries is visible as an array, not on the pointer from entries().
    return sizeof(kEntries) / sizeof(kEntries[0]);
}
