// The reason told for a file that cannot be written: a read-only file system is named by the
// system's own words, a file the user may not write keeps the library's text.
#include "platform/posix/WriteRefusal.h"
#include "support/ReadOnlyMount.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string kLibraryText = "Existing file is not writable";

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

TEST(WriteRefusal, AReadOnlyFileSystemIsNamedAndAFileWithoutTheRightKeepsTheLibrarysText)
{
    ReadOnlyMount mount;
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    const fs::path readOnly = mount.Path();
    Write(readOnly / "data.dxml", "old");
    ASSERT_TRUE(mount.MakeReadOnly());

    // A writable file system beside it: a folder anybody may write, a file nobody may.
    const fs::path writable = fs::path(mount.Path() + "-rw");
    fs::create_directories(writable);
    fs::permissions(writable, fs::perms::all);
    Write(writable / "protected.dxml", "old");
    fs::permissions(writable / "protected.dxml", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Write(writable / "open.dxml", "old");
    fs::permissions(writable / "open.dxml", fs::perms::all);

    const std::string readOnlyText = "Файловая система доступна только для чтения";
    const struct {
        const char* what;
        fs::path path;
        std::string told;
    } cases[] = {
        {"an existing file on a read-only file system", readOnly / "data.dxml", readOnlyText},
        {"a new file on a read-only file system", readOnly / "new.dxml", readOnlyText},
        {"a read-only file on a writable file system", writable / "protected.dxml", kLibraryText},
        {"a file that may be written", writable / "open.dxml", kLibraryText},
        {"a new file in a folder that may be written", writable / "new.dxml", kLibraryText},
        {"a new file in a folder that is not there", writable / "missing" / "new.dxml", "Нет такого файла или каталога"},
    };
    {
        const OrdinaryUser user;   // the superuser would be let write the read-only file
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(WriteFailureReason(c.path.string(), kLibraryText), c.told);
        }
    }
    fs::remove_all(writable);
}

} // namespace
