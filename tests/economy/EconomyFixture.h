/*
 * Routes Data60's level and random hooks to fixture members, so a test sets the level and queues
 * its draws before calling into data. An empty queue throws, which turns an unplanned draw into a
 * failure.
 */
#pragma once
// A fresh in-memory preference store per test, and scripted random draws.

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "economy/Data60.h"
#include "engine/prefs/Prefs.h"

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::openInMemory();
        data.levelIndexSource = [this] { return level; };
        data.random.range = [this](int min, int maxExclusive) {
            lastRange = {min, maxExclusive};
            if (draws.empty()) throw std::logic_error("unexpected integer draw");
            int r = draws.front();
            draws.pop_front();
            return r;
        };
        data.random.value = [this](float, float) {
            if (realDraws.empty()) throw std::logic_error("unexpected real draw");
            float r = realDraws.front();
            realDraws.pop_front();
            return r;
        };
    }
    void TearDown() override { eng::Prefs::close(); }

    Data60 data;
    // Past levels 1 to 3, which have fixed outcomes.
    int level = 5;
    std::deque<int> draws;
    std::deque<float> realDraws;
    // Starts as a range no draw asks for.
    std::pair<int, int> lastRange{-1, -1};
};
