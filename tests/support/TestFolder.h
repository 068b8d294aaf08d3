#pragma once
// A fixture with a fresh folder of the test's own under the temporary folder, removed after it,
// and what tests of files written there look at: a file's octets and the names in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class TTestFolder : public ::testing::Test {
protected:
    // `prefix` keeps the folders of different suites apart.
    explicit TTestFolder(const std::string& prefix) : prefix_(prefix) {}

    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
            (prefix_ + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream octets;
        octets << in.rdbuf();
        return octets.str();
    }
    // Every name in the folder, hidden ones too, sorted.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;

private:
    const std::string prefix_;
};
