// A file replaced by a text written in parts: a temporary file left by a killed replacement goes
// at the next replacement of the same file, and no other file however alike its name; the folder
// is synced once the new file has its name; a replacement dropped uncommitted leaves nothing.
#include "platform/posix/AtomicFile.h"
#include "support/ReadOnlyMount.h"
#include "support/TestFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileReplacementTest : public TTestFolder {
protected:
    FileReplacementTest() : TTestFolder("tz_replace_") {}
    void SetUp() override
    {
        TTestFolder::SetUp();
        target = (folder / "demo.dxml").string();
        std::ofstream(target) << "old";
    }

    std::string target;
};

TEST_F(FileReplacementTest, ALeftoverOfItsOwnNamingGoesAndFilesAlikeStay)
{
    enum Kind { File, Folder, Link, Held };
    struct Case {
        const char* name;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {".demo.dxml.Tavik_zuzid-Kq3x9Z", File, true},    // a killed replacement's
        {".demo.dxml.Tavik_zuzid-zzzzzz", File, true},
        {".demo.dxml.Tavik_zuzid-Kq3x9", File, false},    // five letters
        {".demo.dxml.Tavik_zuzid-Kq3x9Zz", File, false},  // seven
        {".demo.dxml.Tavik_zuzid-Kq_x9Z", File, false},
        {"demo.dxml.Tavik_zuzid-Kq3x9Z", File, false},    // not hidden
        {".other.dxml.Tavik_zuzid-Kq3x9Z", File, false},  // another file's
        {"demo.dxml.Kq3x9Z", File, false},                // other programs' temporary names
        {".demo.dxml.Kq3x9Z", File, false},
        {".demo.dxml.Tavik_zuzid-Dir001", Folder, false},
        {".demo.dxml.Tavik_zuzid-Lnk001", Link, false},
        {".demo.dxml.Tavik_zuzid-Held01", Held, false},   // a replacement under way elsewhere
    };
    std::ofstream(folder / "linked") << "linked";
    std::vector<int> held;
    for (const Case& c : cases) {
        const fs::path path = folder / c.name;
        if (c.kind == Folder)
            fs::create_directory(path);
        else if (c.kind == Link)
            fs::create_symlink(folder / "linked", path);
        else
            std::ofstream(path) << "whole";
        if (c.kind == Held) {
            held.push_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(held.back(), LOCK_EX), 0);
        }
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "new", &error)) << error;
    for (const Case& c : cases)
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / c.name)), c.removed) << c.name;
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_TRUE(fs::exists(folder / "linked"));
    for (int fd : held)
        close(fd);
}

TEST_F(FileReplacementTest, TheFolderIsSyncedOnceTheNewFileHasItsName)
{
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced" : "the sync fails");
        std::vector<std::string> seen;
        TFileReplacement replacement(target);
        ASSERT_TRUE(replacement.Open());
        ASSERT_EQ(write(replacement.Descriptor(), "new", 3), 3);
        std::string error;
        const bool committed = replacement.Commit(&error, [&](const std::string& synced_folder) {
            seen.push_back(synced_folder + ": " + ReadFile(target));
            EXPECT_EQ(FolderEntries(), std::vector<std::string>{"demo.dxml"});
            return synced;
        });
        EXPECT_EQ(seen, std::vector<std::string>{folder.string() + ": new"});
        EXPECT_EQ(committed, synced);
        // Told, not hidden: the file has its new text, but the disk may not keep its name.
        EXPECT_EQ(error.rfind("новый текст записан, но папка \"" + folder.string() + "\" не сохранена на диск", 0) == 0,
                  !synced)
            << error;
    }
}

TEST_F(FileReplacementTest, AReplacementDroppedUncommittedLeavesTheFileAsItWas)
{
    {
        TFileReplacement replacement(target);
        ASSERT_TRUE(replacement.Open());
        ASSERT_EQ(write(replacement.Descriptor(), "half", 4), 4);
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"demo.dxml"});
}

// What keeps a file from being read or written is told by the system's reason in Russian, as the
// operator reads it after the caller's words that name the file; the nearest places that can be
// read and written are.
TEST_F(FileReplacementTest, WhatKeepsAFileFromBeingReadOrWrittenIsToldInRussian)
{
    ReadOnlyMount readOnly;
    ReadOnlyMount full;   // 1 MiB
    if (!readOnly.Mounted() || !full.Mounted())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    ASSERT_TRUE(readOnly.MakeReadOnly());
    fs::create_directory(folder / "folder");
    std::ofstream(folder / "plain") << "a file, not a folder";
    const std::string large(2 << 20, 'x');

    const struct {
        const char* what;
        fs::path path;
        std::string told;   // empty: written
        const std::string* text = nullptr;
    } writes[] = {
        {"a writable folder", folder / "new.dxml", ""},
        {"a read-only file system", fs::path(readOnly.Path()) / "demo.dxml", "Файловая система доступна только для чтения"},
        {"a file where a folder is expected", folder / "plain" / "demo.dxml", "Это не каталог"},
        {"a folder where the file is expected", folder / "folder", "Это каталог"},
        {"a folder that is not there", folder / "missing" / "demo.dxml", "Нет такого файла или каталога"},
        {"a file that fits the file system", fs::path(full.Path()) / "small.dxml", ""},
        {"a file larger than the file system", fs::path(full.Path()) / "demo.dxml", "На устройстве не осталось свободного места",
         &large},
    };
    for (const auto& c : writes) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(WriteFileAtomically(c.path.string(), c.text ? *c.text : "new", &error), c.told.empty());
        EXPECT_EQ(error, c.told);
    }

    const struct {
        const char* what;
        fs::path path;
        ReadResult result;
        std::string told;
    } reads[] = {
        {"a file", target, ReadResult::Ok, ""},
        {"no file", folder / "none.dxml", ReadResult::Missing, ""},
        {"a folder where the file is expected", folder / "folder", ReadResult::Failed, "Это каталог"},
        {"a file where a folder is expected", folder / "plain" / "demo.dxml", ReadResult::Failed, "Это не каталог"},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.what);
        std::string octets, error;
        EXPECT_EQ(ReadWholeFile(c.path.string(), octets, &error), c.result);
        EXPECT_EQ(error, c.told);
    }
}

} // namespace
