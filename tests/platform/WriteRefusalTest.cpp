// The reason told for a file that cannot be written: a read-only file system is named by the
// system's own words, a file the user may not write keeps the library's text.
#include "platform/posix/WriteRefusal.h"
#include "support/ReadOnlyMount.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kLibraryText = "Existing file is not writable";

// A folder of the test's own on the writable file system, removed at its end.
struct TestFolder {
    TestFolder() { fs::create_directories(path); }
    ~TestFolder() { fs::remove_all(path); }
    const fs::path path = fs::temp_directory_path() / ("tz_refusal_" + std::to_string(getpid()));
};

TEST(WriteRefusal, AReadOnlyFileSystemIsNamedAndAFileWithoutTheRightKeepsTheLibrarysText)
{
    const TestFolder writable;
    const UnwritableFiles files(writable.path.string(), "data.dxml", "old");
    if (!files.Made())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    const fs::path readOnly = fs::path(files.OnReadOnlySystem).parent_path();
    std::ofstream(writable.path / "open.dxml") << "old";
    fs::permissions(writable.path / "open.dxml", fs::perms::all);

    const std::string readOnlyText = "Файловая система доступна только для чтения";
    const struct {
        const char* what;
        fs::path path;
        std::string told;
    } cases[] = {
        {"an existing file on a read-only file system", files.OnReadOnlySystem, readOnlyText},
        {"a new file on a read-only file system", readOnly / "new.dxml", readOnlyText},
        {"a read-only file on a writable file system", files.WithoutRight, kLibraryText},
        {"a file that may be written", writable.path / "open.dxml", kLibraryText},
        {"a new file in a folder that may be written", writable.path / "new.dxml", kLibraryText},
        {"a new file in a folder that is not there", writable.path / "missing" / "new.dxml", "Нет такого файла или каталога"},
    };
    const OrdinaryUser user;   // the superuser would be let write the read-only file
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteFailureReason(c.path.string(), kLibraryText), c.told);
    }
}

} // namespace
