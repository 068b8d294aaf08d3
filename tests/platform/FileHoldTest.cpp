// One running copy per file: a second holder is kept out and learns who holds the file, by
// whatever path it reaches the file; a holder that lets go leaves nothing behind, and one that
// died keeps nobody out.
#include "platform/posix/FileHold.h"
#include "support/TestFolder.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileHoldTest : public TTestFolder {
protected:
    FileHoldTest() : TTestFolder("tz_hold_") {}
    void SetUp() override
    {
        TTestFolder::SetUp();
        data = (folder / "demo.dxml").string();
        std::ofstream(data) << "<devices/>";
    }
    std::string LockFile() const { return (folder / ".demo.dxml.lock").string(); }

    std::string data;
};

TEST_F(FileHoldTest, ASecondHolderIsKeptOutAndNamesTheFirst)
{
    {
        const FileHold first(data);
        ASSERT_TRUE(first.Held());
        const FileHold second(data);
        EXPECT_EQ(second.GetState(), FileHold::State::HeldElsewhere);
        EXPECT_EQ(second.OtherProcess(), getpid());
        EXPECT_EQ(second.OtherHost(), ThisHost());
        EXPECT_FALSE(second.Covers(data));
        // Another file of the same folder is another lock.
        const FileHold other((folder / "other.dxml").string());
        EXPECT_TRUE(other.Held());
        EXPECT_EQ(ReadFile(LockFile()), std::to_string(getpid()) + " " + ThisHost() + "\n");
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"demo.dxml"}) << "a holder that lets go removes its lock file";
    const FileHold again(data);
    EXPECT_TRUE(again.Held());
}

// A symbolic link to the folder or to the file, or a path with detours, reaches the one lock.
TEST_F(FileHoldTest, EveryPathToTheFileMeetsTheSameLock)
{
    fs::create_directory(folder / "sub");
    fs::create_directory_symlink(folder, folder / "sub" / "linked folder");
    fs::create_symlink(data, folder / "sub" / "linked.dxml");
    const std::string paths[] = {
        (folder / "sub" / "linked folder" / "demo.dxml").string(),
        (folder / "sub" / "linked.dxml").string(),
        (folder / "sub" / ".." / "." / "demo.dxml").string(),
    };
    const FileHold first(data);
    ASSERT_TRUE(first.Held());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(first.Covers(path));
        const FileHold second(path);
        EXPECT_EQ(second.GetState(), FileHold::State::HeldElsewhere);
    }
    EXPECT_FALSE(first.Covers((folder / "sub" / "demo.dxml").string()));
}

// The holder's note is read only when it is whole: a number, a blank, the host, a line break.
TEST_F(FileHoldTest, TheHoldersNoteNamesItOnlyWhenWhole)
{
    const struct {
        std::string note;
        long process;
        std::string host;
    } cases[] = {
        {"4242 silo-pc\n", 4242, "silo-pc"},
        {"4242 \n", 4242, ""},
        {"4242 silo-pc", 0, ""},   // still being written
        {"", 0, ""},
        {"4242\n", 0, ""},
        {"42x42 silo-pc\n", 0, ""},
        {"0 silo-pc\n", 0, ""},
        {"-4242 silo-pc\n", 0, ""},
        {"99999999999999999999 silo-pc\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // Held the way a holder holds it, with the note in place.
        const int fd = open(LockFile().c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, c.note.data(), c.note.size()), ssize_t(c.note.size()));
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        const FileHold second(data);
        EXPECT_EQ(second.GetState(), FileHold::State::HeldElsewhere);
        EXPECT_EQ(second.OtherProcess(), c.process);
        EXPECT_EQ(second.OtherHost(), c.host);
        close(fd);
    }
}

// A holder killed keeps its lock file, with its note, but not the lock: the next one takes it.
TEST_F(FileHoldTest, AHolderThatDiedKeepsNobodyOut)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const FileHold hold(data);
        const char held = hold.Held() ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(held, 'y');
    {
        const FileHold meanwhile(data);
        EXPECT_EQ(meanwhile.GetState(), FileHold::State::HeldElsewhere);
        EXPECT_EQ(meanwhile.OtherProcess(), child);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(ReadFile(LockFile()), std::to_string(child) + " " + ThisHost() + "\n") << "left behind";

    const FileHold after(data);
    EXPECT_TRUE(after.Held());
    EXPECT_EQ(ReadFile(LockFile()), std::to_string(getpid()) + " " + ThisHost() + "\n");
}

TEST_F(FileHoldTest, ALockFileThatCannotBeMadeIsAFailureWithItsReason)
{
    const FileHold missing((folder / "no folder" / "demo.dxml").string());
    EXPECT_EQ(missing.GetState(), FileHold::State::Failed);
    EXPECT_EQ(missing.Error(), ENOENT);
    EXPECT_FALSE(missing.Covers((folder / "no folder" / "demo.dxml").string()));
}

} // namespace
