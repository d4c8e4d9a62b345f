#include <gtest/gtest.h>

#include "extensions/reader/factory/ExtensionClasses.h"

namespace {

// Every class name is registered before the first test looks one up, as the
// application does at start-up.
class ExtensionClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { wick::extension::registerExtensionClasses(); }
};

const ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new ExtensionClassesEnvironment());

}  // namespace
