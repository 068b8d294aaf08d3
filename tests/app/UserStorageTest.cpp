// Users in the settings file: the cipher, the stored forms, the reading rules, the fallback.
#include "app/users/UserStorage.h"
#include "app/users/VigenereCipher.h"
#include "app/users/User.h"
#include "base/CodePage.h"
#include "platform/posix/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

namespace {

// Fixture that gives each test its own settings file in a fresh temporary folder, so no test sees
// another's file.
class UserStorageTest : public ::testing::Test {
protected:
    std::string Path() const { return QDir(dir.path()).filePath("Tavik_zuzid.INI").toStdString(); }
    // Binary mode writes every octet as given, CR, LF and code page 1251 text included, with no
    // line-end translation; the temporary stream is closed at the end of the statement.
    void WriteFile(const std::string& octets) const { std::ofstream(Path(), std::ios::binary) << octets; }
    QTemporaryDir dir;
};

TEST(VigenereCipher, ShiftsEachOctetByTheRepeatingKeyAndBack)
{
    // Each octet gets the key's octet at the same position added, the key repeating: with "abc",
    // octets 0, 1, 2, 3 become 0+'a', 1+'b', 2+'c', 3+'a', which is "aced".
    const TVigenereCipher cipher("abc");
    EXPECT_EQ(cipher.Encode(std::string("\x00\x01\x02\x03", 4)), std::string("aced"));
    // 0xFF plus 'a' (0x61) is 0x160, and modulo 256 that is 0x60.
    EXPECT_EQ(cipher.Encode("\xff"), std::string("\x60"));   // wraps modulo 256
    const std::string every = [] {
        std::string s;
        for (int i = 0; i < 256; ++i)
            s += static_cast<char>(i);
        return s;
    }();
    // All 256 octet values must come back unchanged, and the next check fails a cipher that leaves
    // the text as it was.
    EXPECT_EQ(cipher.Decode(cipher.Encode(every)), every);
    EXPECT_NE(cipher.Encode(every), every);
}

TEST_F(UserStorageTest, NamesAndPasswordsSurviveWhateverOctetsTheirCipherTextHolds)
{
    TUserList users;
    // TUser takes the leading digit of its second argument as the administrator flag: "1" makes an
    // administrator and "0" does not, as the tests below check.
    users.push_back(std::make_unique<TUser>(QStringLiteral("Главный технолог"), QStringLiteral("1пароль")));
    // Blanks at either end, quotes, line breaks, ';', '=' and brackets must all survive the round
    // trip.
    users.push_back(std::make_unique<TUser>(QStringLiteral("  blanks  "), QStringLiteral("0\"quoted\"")));
    users.push_back(std::make_unique<TUser>(QStringLiteral("line\r\nbreak"), QStringLiteral("0;=[x]")));
    // Names whose cipher text holds NUL, CR and LF with the program's key.
    const TVigenereCipher cipher("tavikzuzid");
    for (const char* letter : {"П", "Ь", "Щ"})
        users.push_back(std::make_unique<TUser>(QString::fromUtf8(letter), QStringLiteral("0")));
    // Each letter is two UTF-8 octets, and its second enciphered octet is NUL, CR or LF, which a
    // plain INI value cannot hold.
    EXPECT_EQ(cipher.Encode("П"), std::string("D\0", 2));
    EXPECT_EQ(cipher.Encode("Ь"), "D\r");
    EXPECT_EQ(cipher.Encode("Щ"), "D\n");
    {
        // The writer's scope ends before the reader below opens the same path.
        IniFile ini(Path());
        WriteUsers(ini, users);
    }
    IniFile back(Path());
    EXPECT_EQ(back.ReadInteger(kUsersSection, "Count", -1), 6);
    // rfind at position 0 returns 0 only when the stored value starts with "hex:", the form
    // WriteUsers uses now.
    EXPECT_EQ(back.ReadString(kUsersSection, "Name0", "").rfind("hex:", 0), 0u);
    const TUserList read = ReadUsers(back);
    ASSERT_EQ(read.size(), users.size());
    for (size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(read[i]->UserName, users[i]->UserName) << i;
        EXPECT_EQ(read[i]->Password, users[i]->Password) << i;
        EXPECT_EQ(read[i]->IsAdmin, users[i]->IsAdmin) << i;
    }
}

TEST_F(UserStorageTest, ValuesStoredTheOlderWayAreStillRead)
{
    // The older form: the enciphered code page 1251 text itself, in a code page 1251 file.
    const TVigenereCipher cipher("tavikzuzid");
    // The older form: enciphered after conversion to code page 1251, with no "hex:" prefix.
    const std::string name = cipher.Encode(Utf8ToCp1251("Оператор"));
    const std::string password = cipher.Encode(Utf8ToCp1251("0смена"));
    WriteFile(Utf8ToCp1251("[Пользователи]\r\nCount=1\r\nName0=") + name + "\r\nPsw0=" + password + "\r\n");
    IniFile ini(Path());
    const TUserList users = ReadUsers(ini);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->UserName, "Оператор");
    // The leading "0" is taken off as the flag, which leaves "смена" and IsAdmin false.
    EXPECT_EQ(users[0]->Password, "смена");
    EXPECT_FALSE(users[0]->IsAdmin);
}

TEST_F(UserStorageTest, EmptyAndRepeatedNamesAreSkipped)
{
    const auto stored = [](const char* text) { return EncipherForSettings(QString::fromUtf8(text)); };
    // Count is 5, but Name1 is empty, Name2 repeats Name0 and Name4 is absent, so only Name0 and
    // Name3 become users, in file order.
    WriteFile("[Пользователи]\nCount=5\nName0=" + stored("Иванов") + "\nPsw0=" + stored("1a") +
              "\nName1=\nPsw1=" + stored("1b") +
              "\nName2=" + stored("Иванов") + "\nPsw2=" + stored("0c") +
              "\nName3=" + stored("Петров") + "\nPsw3=" + stored("0d") + "\n");   // Name4 missing
    IniFile ini(Path());
    const TUserList users = ReadUsers(ini);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]->UserName, "Иванов");
    EXPECT_EQ(users[0]->Password, "a");
    EXPECT_TRUE(users[0]->IsAdmin);
    EXPECT_EQ(users[1]->UserName, "Петров");
    // An empty text is stored as an empty value, with no prefix.
    EXPECT_EQ(EncipherForSettings(QString()), "");
}

TEST_F(UserStorageTest, BrokenCountsReadNoUsers)
{
    // A negative, non-numeric or zero count yields no users even though Name0 is present.
    for (const char* count : {"-1", "x", "0"}) {
        WriteFile(std::string("[Пользователи]\nCount=") + count + "\nName0=hex:00\n");
        IniFile ini(Path());
        EXPECT_TRUE(ReadUsers(ini).empty()) << count;
    }
}

// Writing fewer users than the file holds leaves no key of the users who are gone, in whatever
// case, nor a user's key whose number the reader never asks for (a leading zero, a number too
// big for any count), whatever the count; keys not named "Name<n>" or "Psw<n>", and those in
// other sections, stay as they were.
TEST_F(UserStorageTest, WritingTheUsersLeavesNoKeyOfAUserWhoIsGone)
{
    // Keys that differ only in case, that have a leading zero or too big a number, and names that
    // only nearly match show which keys WriteUsers removes; the section Другое must stay as it
    // was.
    WriteFile("[Пользователи]\nComment=kept\nCount=4\nName0=a\nPsw0=b\nName1=c\nPsw1=d\nName2=e\nPsw2=f\n"
              "name3=g\nPSW3=h\nNames=kept\nName=kept\nPsw1x=kept\nName01=i\nName99999999999999999999=j\n"
              "[Другое]\nName5=kept\n");
    TUserList users;
    users.push_back(std::make_unique<TUser>(QStringLiteral("Главный"), QStringLiteral("1пароль")));
    {
        IniFile ini(Path());
        WriteUsers(ini, users);
    }
    IniFile back(Path());
    const struct {
        const char* section;
        const char* key;
        bool present;
    } keys[] = {
        {"Пользователи", "Count", true}, {"Пользователи", "Name0", true}, {"Пользователи", "Psw0", true},
        {"Пользователи", "Name1", false}, {"Пользователи", "Psw1", false}, {"Пользователи", "Name2", false},
        {"Пользователи", "Psw2", false}, {"Пользователи", "Name3", false}, {"Пользователи", "Psw3", false},
        {"Пользователи", "Name01", false}, {"Пользователи", "Name99999999999999999999", false},
        {"Пользователи", "Comment", true}, {"Пользователи", "Names", true}, {"Пользователи", "Name", true},
        {"Пользователи", "Psw1x", true}, {"Другое", "Name5", true},
    };
    for (const auto& k : keys)
        EXPECT_EQ(back.ValueExists(k.section, k.key), k.present) << k.section << " / " << k.key;
    EXPECT_EQ(back.ReadString(kUsersSection, "Comment", ""), "kept");

    // Raising the count by hand brings nobody back.
    back.WriteInteger(kUsersSection, "Count", 4);
    // Count reads 4 again, but the keys of users 1 to 3 are gone, so only the written user comes
    // back.
    const TUserList read = ReadUsers(IniFile(Path()));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->UserName, "Главный");
}

TEST(UserFallback, AdminIsAddedOnlyWhenNoUserIsAnAdministrator)
{
    TUserList none;
    // With no users at all, a user named Admin with an empty password is added and returned.
    TUser* admin = AddFallbackAdministrator(none);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->UserName, "Admin");
    EXPECT_TRUE(admin->IsAdmin);
    EXPECT_TRUE(admin->Password.isEmpty());

    TUserList operators;
    operators.push_back(std::make_unique<TUser>(QStringLiteral("Оператор"), QStringLiteral("0x")));
    // A list with only non-administrators still gets Admin, appended after them.
    EXPECT_NE(AddFallbackAdministrator(operators), nullptr);
    EXPECT_EQ(operators.size(), 2u);
    EXPECT_EQ(operators[1]->UserName, "Admin");

    TUserList withAdmin;
    withAdmin.push_back(std::make_unique<TUser>(QStringLiteral("Главный"), QStringLiteral("1x")));
    // When any user is already an administrator, nothing is added and nullptr is returned.
    EXPECT_EQ(AddFallbackAdministrator(withAdmin), nullptr);
    EXPECT_EQ(withAdmin.size(), 1u);
}

} // namespace
