#include <gtest/gtest.h>

#include "extensions/reader/factory/ExtensionClasses.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

namespace {

// Every class name is registered before the first test looks one up, as the
// application does at start-up.
class ExtensionClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { wick::extension::registerExtensionClasses(); }
};

const ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new ExtensionClassesEnvironment());

// Every test starts with the GUI reader's folder as a fresh reader has it
// (empty): a read leaves its file's folder behind (the resource folder even
// for a file that is not there), and a later test's names would be taken
// inside an earlier test's folder, gone by then.
class FreshGUIReaderFolder : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { readertest::GUIReaderFields::filePath().clear(); }
};

const bool s_freshFolder = (::testing::UnitTest::GetInstance()->listeners().Append(new FreshGUIReaderFolder()), true);

}  // namespace
