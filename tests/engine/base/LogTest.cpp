#include <gtest/gtest.h>

#include <string>

#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKScriptEngineManager.h"

using namespace wick;

TEST(BaseLog, PrefixTextAndNewline) {
    struct Case {
        std::string message;
        std::string printed;
    };
    const std::string longText(20000, 'x');
    const Case cases[] = {
        {"5", "Wick: 5\n"},
        {"", "Wick: \n"},
        // The 16 KB buffer keeps 16383 characters and its terminator.
        {longText, "Wick: " + longText.substr(0, 16383) + "\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        WKLog("%s", c.message.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.message.size();
    }
    testing::internal::CaptureStdout();
    WKLog("%d", 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wick: 5\n");
}

TEST(BaseLog, ScriptSeamStaysEmpty) {
    EXPECT_EQ(WKScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    WKTouchScriptHandlerEntry* first = WKTouchScriptHandlerEntry::create(0, true, -3, true);
    WKTouchScriptHandlerEntry* second = WKTouchScriptHandlerEntry::create(0, false, 0, false);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_TRUE(first->isMultiTouches());
    EXPECT_EQ(first->getPriority(), -3);
    EXPECT_TRUE(first->getSwallowsTouches());
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(WKScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}
