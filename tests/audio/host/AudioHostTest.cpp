/*
 * Exercises the host-side classes through their public calls: the notification center, the
 * operation queue, the main queue, the sleeper and the audio session. The center and the operation
 * queues are built fresh inside each test, but the main queue, the current sleeper and the audio
 * session are shared by the whole process. Tests that touch those drain or reset them first, or
 * put them back at the end, so that one test's leftovers do not change another's counts. Most
 * checks append to a local list or counter from callbacks and compare it once the work is known to
 * be done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/host/HostAudioSession.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/host/queues/HostOperationQueue.h"
#include "engine/platform/host/time/HostSleeper.h"

using namespace wick;

TEST(AudioHostNotifications, DeliversByNameInOrderAndStopsAfterRemoval) {
    HostNotificationCenter center;
    std::vector<int> calls;
    int ownerA = 0, ownerB = 0;
    // With no payload this handler records 1, otherwise the int the payload points to, so the
    // first post of "x" adds 1 and the last adds 9.
    center.addObserver(&ownerA, "x", [&](const std::string& name, void* object) {
        EXPECT_EQ("x", name);
        calls.push_back(object ? *static_cast<int*>(object) : 1);
    });
    center.addObserver(&ownerB, "x", [&](const std::string&, void*) { calls.push_back(2); });
    unsigned long token = center.addObserver(&ownerB, "y", [&](const std::string&, void*) { calls.push_back(3); });
    center.postNotification("x");
    center.postNotification("y");
    center.postNotification("z");
    EXPECT_EQ((std::vector<int>{1, 2, 3}), calls);
    int payload = 9;
    // Removal by owner and name drops only ownerB's "x" handler: the next post adds 9 without a 2,
    // while its "y" handler stays until its token is removed.
    center.removeObserver(&ownerB, "x");
    center.postNotification("x", &payload);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 9}), calls);
    center.removeObserverWithToken(token);
    EXPECT_EQ(0u, center.observerCount("y"));
    center.removeObserver(&ownerA);
    EXPECT_EQ(0u, center.observerCount("x"));
}

// The first handler removes the second before its turn comes in the same post. A center that
// walked a copy of its list without checking for removals would still call it and make second 1.
TEST(AudioHostNotifications, HandlersMayRemoveOthersDuringAPost) {
    HostNotificationCenter center;
    int a = 0, b = 0, second = 0;
    center.addObserver(&a, "n", [&](const std::string&, void*) { center.removeObserver(&b); });
    center.addObserver(&b, "n", [&](const std::string&, void*) { ++second; });
    center.postNotification("n");
    EXPECT_EQ(0, second);
}

TEST(AudioHostNotifications, PostsFromOtherThreads) {
    HostNotificationCenter center;
    std::atomic<int> count{0};
    int owner = 0;
    // Posting threads may run this handler at the same time, hence the atomic. The total, 4
    // threads times 100 posts, is read right after the joins, with no drain of the main queue.
    center.addObserver(&owner, "n", [&](const std::string&, void*) { ++count; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j) {
                center.postNotification("n");
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(400, count.load());
}

TEST(AudioHostOperationQueue, RunsInOrderOnItsOwnThread) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        HostOperationQueue queue;
        for (int i = 0; i < 5; ++i) {
            // The index is copied because the loop has moved on by the time the operation runs.
            // The vectors need no lock: one worker appends, and this thread reads only after the
            // wait or the queue's destruction.
            queue.addOperationWithBlock([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
        // A null operation must neither run nor stay in the count, or the wait and the zero below
        // would fail.
        queue.addOperation(nullptr);
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(0u, queue.operationCount());
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
        queue.addOperationWithBlock([&] { order.push_back(5); });
    }  // destruction finishes what was added
    EXPECT_EQ(6u, order.size());
    for (std::thread::id id : threads) {
        EXPECT_NE(std::this_thread::get_id(), id);
        EXPECT_EQ(threads.front(), id);
    }
}

TEST(AudioHostOperationQueue, OnTheMainThreadRunsOneOperationAFrameThere) {
    HostMainQueue::drain();
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    auto add = [&](HostOperationQueue& queue, int i) {
        // i is a parameter of add and is gone when the operation runs later, so it is captured by
        // value.
        queue.addOperationWithBlock([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    };
    {
        HostOperationQueue queue(true);
        add(queue, 0);
        add(queue, 1);
        EXPECT_TRUE(order.empty()) << "ran before a frame";
        EXPECT_EQ(2u, queue.operationCount());
        HostMainQueue::drain();  // a frame: both run, in order
        EXPECT_EQ((std::vector<int>{0, 1}), order);
        add(queue, 2);
        add(queue, 3);
        // This thread is the one that drains the main queue, so the wait has to run operations 2
        // and 3 itself; merely blocking would never end.
        queue.waitUntilAllOperationsAreFinished();  // runs what is left now
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order);
        EXPECT_EQ(0u, queue.operationCount());
        add(queue, 4);
    }  // destruction runs what was added
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
    // The frames' work for a queue already gone finds nothing to run.
    HostMainQueue::drain();
    EXPECT_EQ(5u, order.size());
    for (std::thread::id id : threads) {
        EXPECT_EQ(std::this_thread::get_id(), id);
    }
}

TEST(AudioHostMainQueue, RunsPostedWorkWhenDrained) {
    // Empties what earlier tests may have posted, since the pending count below must be exactly 1.
    HostMainQueue::drain();
    std::atomic<int> ran{0};
    std::thread([&] { HostMainQueue::post([&] { ++ran; }); }).join();
    HostMainQueue::post(nullptr);
    EXPECT_EQ(1u, HostMainQueue::pendingCount());
    EXPECT_EQ(0, ran.load());
    EXPECT_EQ(1u, HostMainQueue::drain());
    EXPECT_EQ(1, ran.load());
    // Work posted while draining waits for the next drain.
    HostMainQueue::post([&] { HostMainQueue::post([&] { ++ran; }); });
    // Only the outer block counts here; the one it posts is run and counted by the following
    // drain.
    EXPECT_EQ(1u, HostMainQueue::drain());
    EXPECT_EQ(1, ran.load());
    EXPECT_EQ(1u, HostMainQueue::drain());
    EXPECT_EQ(2, ran.load());
}

TEST(AudioHostSleeper, RecordingSleeperCountsInsteadOfSleeping) {
    RecordingSleeper recorder;
    HostSleeper::setCurrent(&recorder);
    HostSleeper::current()->sleep(0.5);
    HostSleeper::current()->sleep(0.25);
    EXPECT_EQ(2, recorder.calls());
    EXPECT_DOUBLE_EQ(0.75, recorder.totalSeconds());
    // The recorder is a local object, so it must stop being the current sleeper before the test
    // returns. Passing null brings back another usable sleeper.
    HostSleeper::setCurrent(nullptr);
    EXPECT_NE(&recorder, HostSleeper::current());
    HostSleeper::current()->sleep(-1.0);  // nothing to wait for
}

namespace {
// Logs the name with "+" for a begin and "-" for an end. Both fields must be set before
// registering, as log has no initial value.
struct SessionListener : public HostAudioSessionDelegate {
    void beginInterruption() override { log->push_back(name + "+"); }
    void endInterruption() override { log->push_back(name + "-"); }
    std::string name;
    std::vector<std::string>* log;
};
}  // namespace

TEST(AudioHostSession, DesktopDefaultsAndInjectedFailures) {
    HostAudioSession* s = HostAudioSession::sharedSession();
    s->reset();
    EXPECT_EQ(0u, s->otherAudioIsPlaying());
    std::string route;
    EXPECT_TRUE(s->audioRoute(&route));
    EXPECT_EQ("Speaker", route);
    EXPECT_TRUE(s->setCategory(AVAudioSessionCategoryPlayback));
    EXPECT_EQ(AVAudioSessionCategoryPlayback, s->category());
    s->failNextCategoryChanges(1);
    EXPECT_FALSE(s->setCategory(AVAudioSessionCategoryAmbient));
    EXPECT_TRUE(s->setCategory(AVAudioSessionCategoryAmbient));
    // Two failures are used up by the first two attempts and the third succeeds; the attempt count
    // of 3 includes the failed ones.
    s->failNextActivations(2);
    EXPECT_FALSE(s->setActive(true));
    EXPECT_FALSE(s->setActive(true));
    EXPECT_FALSE(s->isActive());
    EXPECT_TRUE(s->setActive(true));
    EXPECT_EQ(3, s->activationAttempts());

    std::vector<std::string> log;
    SessionListener delegate, player;
    delegate.name = "d";
    delegate.log = &log;
    player.name = "p";
    player.log = &log;
    s->setDelegate(&delegate);
    s->addInterruptionListener(&player);
    s->addInterruptionListener(&player);  // once only
    s->beginInterruption();
    s->endInterruption();
    s->removeInterruptionListener(&player);
    s->beginInterruption();
    // The delegate hears each event before the listener, the doubly added listener hears it once,
    // and after its removal only "d+" is added.
    EXPECT_EQ((std::vector<std::string>{"d+", "p+", "d-", "p-", "d+"}), log);
    // The shared session outlives this test, so it must let go of the local delegate here.
    s->reset();
    EXPECT_EQ(nullptr, s->delegate());
}
