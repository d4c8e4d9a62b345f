/*
 * Checks how the buffer manager hands out sound ids and how the engine loads a list of sounds on a
 * background thread. An engine subclass notes each load as it starts, whichever thread asks for
 * it, while the fixture writes small WAV files and counts completion notices. A test that reads
 * the notes of a background load first waits for that count. Ids in load requests are chosen by
 * the test and bypass the manager, which keeps its own numbering.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/audio/AudioTestSupport.h"
#include "audio/WABufferLoadRequest.h"
#include "audio/WABufferManager.h"
#include "audio/WASoundEngine.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKFrameTrace.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// Notes the load progress and the thread each time a buffer is loaded.
class RecordingEngine : public WASoundEngine {
public:
    bool loadBuffer(int soundId, const std::string& filePath) override {
        {
            // The lock covers the notes alone and is let go before the real load, so readers of
            // the notes need not wait for decoding. Progress is read ahead of the load, hence the
            // first entry of a background run is 0.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_progress.push_back(asynchLoadProgress());
            m_threads.push_back(std::this_thread::get_id());
        }
        return WASoundEngine::loadBuffer(soundId, filePath);
    }
    std::vector<float> progress() {
        // The copy is made under the lock, so the caller can go through it while further loads add
        // notes.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_progress;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::vector<float> m_progress;
    std::vector<std::thread::id> m_threads;
};

class AudioBufferManager : public ::testing::Test {
protected:
    void SetUp() override {
        m_engine = new RecordingEngine();
        m_engine->init();
        ASSERT_TRUE(m_engine->functioning());
        m_manager = new WABufferManager();
        m_manager->initWithEngine(m_engine);
        // One channel and 80 frames at 8000 Hz make 10 ms of sound per file.
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) {
            ASSERT_TRUE(audiotest::writeWav16(file(name), 1, 8000, 80));
        }
        // For a background load this callback runs on the loader's thread. The plain thread id is
        // written before the atomic counter goes up, so a test that has seen the new count may
        // read it.
        HostNotificationCenter::defaultCenter()->addObserver(
            this, kWAN_AsynchLoadComplete, [this](const std::string&, void* object) {
                EXPECT_EQ(nullptr, object);
                m_progressAtCompletion.store(m_engine->asynchLoadProgress());
                m_completionThread = std::this_thread::get_id();
                ++m_completions;
            });
    }
    void TearDown() override {
        // Removed first, because the callback uses this fixture and the engine released below.
        HostNotificationCenter::defaultCenter()->removeObserver(this);
        audiotest::drainPool();
        WK_SAFE_RELEASE_NULL(m_manager);
        WK_SAFE_RELEASE_NULL(m_engine);
    }
    std::string file(const std::string& name) { return m_dir.file(name + ".wav"); }
    int load(const std::string& name) { return m_manager->bufferForFile(file(name), true); }

    TempDir m_dir;
    RecordingEngine* m_engine = nullptr;
    WABufferManager* m_manager = nullptr;
    std::atomic<int> m_completions{0};
    // Starts outside the 0 to 1 range of progress, so a completion that never came cannot pass for
    // one.
    std::atomic<float> m_progressAtCompletion{-1.0f};
    std::thread::id m_completionThread;
};

}  // namespace

TEST_F(AudioBufferManager, IdsAreReusedLastFreedFirst) {
    EXPECT_EQ(0, load("a"));
    EXPECT_EQ(1, load("b"));
    EXPECT_EQ(2, load("c"));
    EXPECT_EQ(0, load("a"));  // known: same id, not decoded again
    EXPECT_EQ(3u, m_engine->progress().size());

    // Freed ids work as a stack. b's id 1 goes to d; a and c then give back 0 and 2, so e takes 2,
    // f takes 0, and g, with none left, gets the new id 3.
    m_manager->releaseBufferForFile(file("b"));
    EXPECT_FALSE(m_engine->validateBufferId(1));
    EXPECT_EQ(1, load("d"));
    m_manager->releaseBufferForFile(file("a"));
    m_manager->releaseBufferForFile(file("c"));
    EXPECT_EQ(2, load("e"));
    EXPECT_EQ(0, load("f"));
    EXPECT_EQ(3, load("g"));
    for (int id = 0; id < 4; ++id) {
        EXPECT_TRUE(m_engine->validateBufferId(id)) << id;
    }
    m_manager->releaseBufferForFile(file("never-loaded"));  // nothing happens
    EXPECT_TRUE(m_manager->freedBuffers().empty());
}

TEST_F(AudioBufferManager, LookingUpWithoutCreating) {
    EXPECT_EQ(0, load("a"));
    EXPECT_EQ(0, m_manager->bufferForFile(file("a"), false));
    EXPECT_EQ(-1, m_manager->bufferForFile(file("b"), false));
    EXPECT_EQ(1u, m_engine->progress().size());  // b was not loaded
    // The lookup of b used up no id: only a's 0 has been given out.
    EXPECT_EQ(1, m_manager->nextBufferId());
}

TEST_F(AudioBufferManager, AFailedLoadGivesItsIdBack) {
    EXPECT_EQ(-1, m_manager->bufferForFile(file("missing"), true));
    // A failed load leaves state 2; the successful one at the end of this test leaves 1 on the
    // same id.
    EXPECT_EQ(2, m_engine->bufferState(0));
    EXPECT_EQ(std::vector<int>{0}, m_manager->freedBuffers());
    // Asked again, it is tried again (and fails again).
    EXPECT_EQ(-1, m_manager->bufferForFile(file("missing"), true));
    // The failure is not remembered: both attempts reached the engine.
    EXPECT_EQ(2u, m_engine->progress().size());
    EXPECT_EQ(0, load("a"));
    EXPECT_EQ(1, m_engine->bufferState(0));
}

TEST_F(AudioBufferManager, AsynchronousLoadReportsProgressThenCompletes) {
    WKArray* requests = new WKArray(4);
    requests->addObject(WABufferLoadRequest::create(0, file("a")));
    requests->addObject(WABufferLoadRequest::create(1, file("missing")));
    requests->addObject(WABufferLoadRequest::create(2, file("b")));
    requests->addObject(WABufferLoadRequest::create(70, file("c")));  // grows the table
    m_engine->loadBuffersAsynchronously(requests);
    // The test's own reference goes at once, so the running load has to hold on to the requests it
    // needs.
    requests->release();
    ASSERT_TRUE(audiotest::waitFor([&] { return m_completions.load() == 1; }));

    // Each entry is taken before its load: 0/4, 1/4, 2/4, 3/4. The missing file counts as a step
    // like the others.
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}), m_engine->progress());
    EXPECT_FLOAT_EQ(1.0f, m_progressAtCompletion.load());
    EXPECT_FLOAT_EQ(1.0f, m_engine->asynchLoadProgress());
    for (std::thread::id id : m_engine->threads()) {
        EXPECT_NE(std::this_thread::get_id(), id);
    }
    EXPECT_EQ(m_engine->threads().front(), m_completionThread);
    EXPECT_TRUE(m_engine->validateBufferId(0));
    EXPECT_EQ(2, m_engine->bufferState(1));
    EXPECT_TRUE(m_engine->validateBufferId(2));
    EXPECT_TRUE(m_engine->validateBufferId(70));
    // 80 is the first multiple of 16 above the highest id, 70.
    EXPECT_EQ(80, m_engine->bufferTotal);
    // The buffer manager did not take part.
    EXPECT_EQ(-1, m_manager->bufferForFile(file("a"), false));
}

TEST_F(AudioBufferManager, AsynchronousLoadOfNothing) {
    WKArray* requests = new WKArray(1);
    // Neither 0 nor 1, so the 1.0 seen at completion must come from this empty load.
    m_engine->setAsynchLoadProgress(0.5f);
    m_engine->loadBuffersAsynchronously(requests);
    requests->release();
    ASSERT_TRUE(audiotest::waitFor([&] { return m_completions.load() == 1; }));
    EXPECT_TRUE(m_engine->progress().empty());
    EXPECT_FLOAT_EQ(1.0f, m_progressAtCompletion.load());
}

// The loader may grow the buffer table while the main thread plays and
// reads it; both go through the buffer lock, which the sanitizers check.
TEST_F(AudioBufferManager, BackgroundFillsAndMainThreadPlaysDoNotCollide) {
    ASSERT_EQ(0, load("a"));
    WKArray* requests = new WKArray(40);
    for (int i = 0; i < 40; ++i) {
        // The ids climb by 16 from 64 to 688, so the table has to grow again and again while the
        // main thread plays sound 0.
        requests->addObject(WABufferLoadRequest::create(64 + i * 16, file("b")));
    }
    m_engine->loadBuffersAsynchronously(requests);
    requests->release();
    int plays = 0;
    // The polled condition does the main thread's share of the work: each poll tries one play and
    // reads a duration from the table being filled. A refused play or one without a free source
    // adds 0.
    ASSERT_TRUE(audiotest::waitFor([&] {
        ALuint source = m_engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
        plays += source != kWAPlayRefused && source != kWANoFreeSource;
        m_engine->bufferDurationInSeconds(64);
        return m_completions.load() == 1;
    }, 20.0));
    EXPECT_GT(plays, 0);
    EXPECT_EQ(64 + 39 * 16 + 16, m_engine->bufferTotal);
    EXPECT_TRUE(m_engine->validateBufferId(64 + 39 * 16));
}

// An engine destroyed while its loads run waits for them first.
TEST_F(AudioBufferManager, EngineWaitsForItsLoadsBeforeGoingAway) {
    WKArray* requests = new WKArray(20);
    for (int i = 0; i < 20; ++i) {
        requests->addObject(WABufferLoadRequest::create(i, file("a")));
    }
    m_engine->loadBuffersAsynchronously(requests);
    requests->release();
    WK_SAFE_RELEASE_NULL(m_manager);
    WK_SAFE_RELEASE_NULL(m_engine);
    // Checked without waiting: the completion must have been counted by the time the release
    // returned.
    EXPECT_EQ(1, m_completions.load());
}

// Under a trace, each sound loaded is an event naming its file: on the
// loader's row (2) when loaded in the background, on the main thread's (0)
// when the buffer manager loads it.
TEST_F(AudioBufferManager, TracedLoadsLandOnTheirThreadsRows) {
    WKFrameTrace trace;
    ASSERT_TRUE(trace.start());
    WKArray* requests = new WKArray(2);
    requests->addObject(WABufferLoadRequest::create(0, file("a")));
    requests->addObject(WABufferLoadRequest::create(1, file("b")));
    m_engine->loadBuffersAsynchronously(requests);
    requests->release();
    ASSERT_TRUE(audiotest::waitFor([&] { return m_completions.load() == 1; }));
    // Loaded after the background run has ended, which fixes the order of events as a, b, c. The
    // manager gives out 0 although a request already filled that id, because it counts only its
    // own.
    EXPECT_EQ(0, load("c"));
    trace.stop();

    rapidjson::Document doc;
    const std::string json = trace.json();
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    std::vector<std::pair<int, std::string>> loads;
    bool loaderNamed = false;
    for (const rapidjson::Value& e : doc["traceEvents"].GetArray()) {
        const std::string name = e["name"].GetString();
        // The order of the tests matters: args is read for a name only once the event is known to
        // be a thread_name, as other events need not carry one.
        loaderNamed |= name == "thread_name" && e["tid"].GetInt() == 2 &&
                       std::string(e["args"]["name"].GetString()) == "loader";
        if (name == "sound load") {
            EXPECT_GE(e["dur"].GetDouble(), 0.0);
            loads.emplace_back(e["tid"].GetInt(), e["args"]["file"].GetString());
        }
    }
    EXPECT_TRUE(loaderNamed);
    // Compared as a whole, so an extra, missing or reordered load fails as well as a wrong row.
    const std::vector<std::pair<int, std::string>> expected = {{2, file("a")}, {2, file("b")}, {0, file("c")}};
    EXPECT_EQ(loads, expected) << json;
}
