// Test entry point of every suite: one application object for the whole run in the Qt layers'
// suites, and an exit status that tells ctest when a case was skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(TZ_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(TZ_TEST_QT)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#ifdef TZ_TEST_QT
#include <clocale>
#endif

namespace {

// ctest runs several cases in one process and reads one status from it. It names the status that
// means "skipped" in TZ_TEST_SKIPPED_STATUS: a run where nothing failed but a case skipped itself
// (for a tool the machine lacks) ends with it, so the skip shows; a failure always wins over a skip.
int Status(int result)
{
    const char* skipped = std::getenv("TZ_TEST_SKIPPED_STATUS");
    if (result == 0 && skipped != nullptr && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return std::atoi(skipped);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef TZ_TEST_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    // The application object adopts the user's locale for the C library; numbers in files and
    // logs must not follow it, exactly as in the program itself.
    std::setlocale(LC_NUMERIC, "C");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return Status(RUN_ALL_TESTS());
}
