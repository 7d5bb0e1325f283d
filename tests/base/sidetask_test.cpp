#include "base/sidetask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace velliqor {
namespace {

TEST(SideTask, RunsOnAThreadOfItsOwnUntilWaitedFor)
{
    TSideTask task;
    EXPECT_FALSE(task.Pending());
    std::thread::id ranOn;
    ASSERT_TRUE(task.TryStart([&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_TRUE(task.Pending());
    task.Wait();
    EXPECT_FALSE(task.Pending());
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(SideTask, WhatItRaisedComesOutOfWaitOnce)
{
    TSideTask task;
    ASSERT_TRUE(task.TryStart([] { throw std::runtime_error("settling failed"); }));
    EXPECT_THROW(
        {
            try {
                task.Wait();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "settling failed");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_NO_THROW(task.Wait());
}

// A task started while the one before failed unheard would lose that error.
TEST(SideTask, StartingAgainRaisesWhatTheTaskBeforeRaised)
{
    TSideTask task;
    ASSERT_TRUE(task.TryStart([] { throw std::runtime_error("first"); }));
    std::atomic<bool> secondRan = false;
    EXPECT_THROW(task.TryStart([&] { secondRan = true; }), std::runtime_error);
    task.Wait();
    EXPECT_FALSE(secondRan.load());
    ASSERT_TRUE(task.TryStart([&] { secondRan = true; }));
    task.Wait();
    EXPECT_TRUE(secondRan.load());
}

// Moved while it runs, as a table that holds one is reset: the task's error
// goes along, and one moved over waits for the task it held.
TEST(SideTask, AMovedTaskRaisesWhatItRaisedWhereItWent)
{
    TSideTask first;
    ASSERT_TRUE(first.TryStart([] { throw std::runtime_error("moved"); }));
    TSideTask second(std::move(first));
    EXPECT_FALSE(first.Pending());
    EXPECT_NO_THROW(first.Wait());
    EXPECT_THROW(second.Wait(), std::runtime_error);

    std::atomic<bool> ended = false;
    TSideTask held;
    ASSERT_TRUE(held.TryStart([&] {
        for (int i = 0; i < 100000; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
        ended = true;
        throw std::runtime_error("dropped");
    }));
    held = TSideTask();
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(held.Pending());
    EXPECT_NO_THROW(held.Wait());
}

// Its end waits for the task, which may use what the caller holds.
TEST(SideTask, ItsEndWaitsForTheTask)
{
    std::atomic<int> steps = 0;
    {
        TSideTask task;
        ASSERT_TRUE(task.TryStart([&] {
            for (int i = 0; i < 100000; ++i) steps.fetch_add(1, std::memory_order_relaxed);
        }));
    }
    EXPECT_EQ(steps.load(), 100000);
}

}  // namespace
}  // namespace velliqor
