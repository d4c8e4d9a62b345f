#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "game/core/GameRandom.h"

// Replaces the game's random source, for its lifetime, by a queue of draws
// the test scripts. A draw from an empty queue fails the test (and answers
// 0), so a test also proves how many draws an operation takes.
class ScriptedRandom {
public:
    ScriptedRandom() {
        GameRandom::setSource([this]() { return take(); });
    }
    explicit ScriptedRandom(std::initializer_list<uint32_t> draws) : ScriptedRandom() { push(draws); }
    ~ScriptedRandom() { GameRandom::setSource(GameRandom::Source()); }

    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void push(uint32_t draw) { m_draws.push_back(draw); }
    void push(std::initializer_list<uint32_t> draws) { m_draws.insert(m_draws.end(), draws); }
    size_t remaining() const { return m_draws.size(); }
    unsigned taken() const { return m_taken; }

private:
    uint32_t take() {
        if (m_draws.empty()) {
            ADD_FAILURE() << "a random draw that the test did not script";
            return 0;
        }
        uint32_t draw = m_draws.front();
        m_draws.pop_front();
        ++m_taken;
        return draw;
    }

    std::deque<uint32_t> m_draws;
    unsigned m_taken = 0;
};
