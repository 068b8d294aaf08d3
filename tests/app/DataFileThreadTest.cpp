// The data file's thread runs one piece of work at a time beside the window; what needs the
// readings at rest waits for that work and for a pass, and runs in the order it was handed over
// once both have ended. The window's thread never waits for the work.
#include "app/files/DataFileThread.h"
#include "base/Exception.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <future>
#include <string>
#include <vector>

TEST(DataFileThread, WhatWaitsRunsInOrderOnceTheWorkAndThePassHaveEnded)
{
    bool passRunning = false;
    TDataFileThread thread(nullptr, [&passRunning] { return passRunning; });
    std::vector<std::string> order;
    thread.WhenIdle([&] { order.push_back("at rest"); });
    EXPECT_EQ(order, std::vector<std::string>{"at rest"}) << "run at once";

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::string failure;
    const auto job = [released] {
        released.wait();
        throw Exception("нет места на диске");
    };
    thread.Start(job, [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            failure = e.what();
        }
        order.push_back("ended");
        passRunning = true;   // a pass begins as the work ends
    });
    thread.WhenIdle([&] { order.push_back("first"); });
    thread.WhenIdle([&] { order.push_back("second"); });
    EXPECT_TRUE(thread.Busy());
    EXPECT_TRUE(thread.Waiting());
    QCoreApplication::processEvents();
    EXPECT_EQ(order.size(), 1u) << "nothing ran before the work's end";

    release.set_value();
    ASSERT_TRUE(WaitFor([&] { return !thread.Busy(); }));
    EXPECT_EQ(failure, "нет места на диске");
    EXPECT_EQ(order.back(), "ended");
    EXPECT_TRUE(thread.Waiting()) << "the pass keeps them waiting";

    passRunning = false;
    thread.RunWaiting();
    EXPECT_EQ(order, (std::vector<std::string>{"at rest", "ended", "first", "second"}));
    EXPECT_FALSE(thread.Waiting());
}

// Work begun by what waited keeps the rest waiting for its own end.
TEST(DataFileThread, WorkBegunByWhatWaitedKeepsTheRestWaiting)
{
    TDataFileThread thread(nullptr, {});
    std::vector<int> order;
    thread.Start([] {}, [&](std::exception_ptr) { order.push_back(1); });
    thread.WhenIdle([&] {
        order.push_back(2);
        thread.Start([] {}, [&](std::exception_ptr) { order.push_back(3); });
    });
    thread.WhenIdle([&] { order.push_back(4); });
    ASSERT_TRUE(WaitFor([&] { return !thread.Busy() && !thread.Waiting(); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}
