/*
 * Checks how settings are read from and written to an INI file, down to the exact bytes. A test
 * puts a text in the file with WriteIni, calls the profile functions on a file name, and compares
 * the values read, or the whole text through IniText, with what is expected. Failures are judged
 * by the return value and by LastProfileFailure, which a later profile call can overwrite, so it
 * is looked at before the next one. Refused and failed writes must leave what was there as it was.
 */
#include "platform/kernel/profile.h"

#include "platform/kernel/failures.h"
#include "tests/platform/kernel/profile_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST_F(Profile, NamesThatAreNotBareAreRefused)
{
    for (const char* name : {"../control.ini", "sub/control.ini", "/etc/passwd", "..", "",
                             "sub\\control.ini", "c:control.ini", "control.ini:stream"}) {
        EXPECT_EQ(ProfilePath(name), "") << name;
        EXPECT_EQ(WritePrivateProfileString("S", "k", "v", name), FALSE) << name;
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, name), 5u) << name;
    }
    // The refusal comes before the folder is made, so even the writes leave no home behind.
    EXPECT_FALSE(fs::exists(home));
}

TEST_F(Profile, BadInputReadsSanelyAndNeverCrashes)
{
    // Numbers are read up to the first character that is no digit and cut to their low 16 bits: -1
    // gives 65535, 65536 gives 0, -65535 gives 1, and 4294967297, which is 65536 * 65536 + 1,
    // gives 1. The line [unclosed starts no section, so the keys after it still belong to Other.
    WriteIni("; a comment = not a key\r\n"
             "junk before any section\r\n"
             "orphan=1\r\n"
             "[Screen Saver.Nimbrel]\r\n"
             "  Roughness = -1  \r\n"
             "ImageDuration=65536\r\n"
             "Duration=12abc\r\n"
             "Speed= 7\r\n"
             "Effect=\r\n"
             "NoEquals\r\n"
             "= value without key\r\n"
             "Shifted=1\r\n"
             "SHIFTED=0\r\n"
             "[screen saver.NIMBREL]\r\n"
             "Roughness=99\r\n"
             "Extra=5\r\n"
             "[ Other ]\n"
             "[unclosed\n"
             "Plus=+12\n"
             "Minus=-65535\n"
             "Sign=-\n"
             "Big=4294967297\n"
             "Last=42");
    struct Case {
        const char* section;
        const char* key;
        UINT number;
        const char* text;
    };
    // 77 and (default) are the defaults passed in, so a case with both expects the key to be
    // missing.
    const Case cases[] = {
        {saverSection, "Roughness", 65535, "-1"},
        {saverSection, "imageduration", 0, "65536"},
        {saverSection, "Duration", 12, "12abc"},
        {saverSection, "Speed", 7, "7"},
        {saverSection, "Effect", 0, ""},             // empty is present, not missing
        {saverSection, "NoEquals", 77, "(default)"}, // a line without '=' is no key
        {saverSection, "Shifted", 1, "1"},           // first of duplicate keys
        {saverSection, "Extra", 77, "(default)"},    // only the first of duplicate sections
        {saverSection, "orphan", 77, "(default)"},
        {"other", "Plus", 12, "+12"},
        {"other", "Minus", 1, "-65535"},
        {"other", "Sign", 0, "-"},
        {"other", "Big", 1, "4294967297"},
        {"other", "Last", 42, "42"}, // no final line end
        {"Missing", "Roughness", 77, "(default)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 77, "control.ini"), c.number) << c.key;
        EXPECT_EQ(ReadString(c.section, c.key), c.text) << c.key;
    }
}

TEST_F(Profile, MissingFileGivesDefaults)
{
    // The default is cut to 16 bits like a value from the file, so -1 comes back as 65535.
    EXPECT_EQ(GetPrivateProfileInt(saverSection, "Roughness", -1, "control.ini"), 65535u);
    EXPECT_EQ(ReadString(saverSection, "Roughness"), "(default)");
    // Filled beforehand, so the empty string checked below must have been written by the call,
    // which gets a null default.
    char out[8] = "xxxxxxx";
    EXPECT_EQ(GetPrivateProfileString("S", "k", nullptr, out, sizeof out, "control.ini"), 0);
    EXPECT_STREQ(out, "");
}

// The size counts the terminator, the return value doesn't: size 4 gives "con" and 3, size 1 just
// the terminator and 0. A default is cut the same way, "default" in 5 bytes to "defa".
TEST_F(Profile, StringCopiesAtMostOneLessThanItsSize)
{
    WriteIni("[S]\nk=control\n");
    char out[8];
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", out, 4, "control.ini"), 3);
    EXPECT_STREQ(out, "con");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", out, 1, "control.ini"), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(GetPrivateProfileString("S", "missing", "default", out, 5, "control.ini"), 4);
    EXPECT_STREQ(out, "defa");
}

TEST_F(Profile, WriteChangesOnlyItsOwnLine)
{
    const std::string before = "; settings\r\n"
                               "[A]\r\n"
                               "x = 1\r\n"
                               "junk\r\n"
                               "\r\n"
                               "[B]\r\n"
                               "y=2";
    // A null value removes the key, and a null key the whole section.
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A replaced line takes the caller's spelling and loses the blanks round the equals sign: x =
    // 1 becomes X=10. A new key goes behind the section's last entry, ahead of junk and blank
    // lines. A removed section goes from its header up to the next one, blank line included. A
    // last line without an end gets one before z=3 follows, and z=3 then ends the file without
    // one.
    const Case cases[] = {
        {"value replaced, line end kept", "a", "X", "10",
         "; settings\r\n[A]\r\nX=10\r\njunk\r\n\r\n[B]\r\ny=2"},
        {"new key after the last entry", "A", "z", "3",
         "; settings\r\n[A]\r\nx = 1\r\nz=3\r\njunk\r\n\r\n[B]\r\ny=2"},
        {"new key after an unterminated last line", "B", "z", "3",
         "; settings\r\n[A]\r\nx = 1\r\njunk\r\n\r\n[B]\r\ny=2\r\nz=3"},
        {"new section at the end", "C", "z", "3",
         "; settings\r\n[A]\r\nx = 1\r\njunk\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n"},
        {"key removed", "A", "x", nullptr, "; settings\r\n[A]\r\njunk\r\n\r\n[B]\r\ny=2"},
        {"section removed", "A", nullptr, nullptr, "; settings\r\n[B]\r\ny=2"},
        {"missing key removed: nothing changes", "B", "none", nullptr, before},
    };
    for (const Case& c : cases) {
        WriteIni(before);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "control.ini"), TRUE)
            << c.what;
        EXPECT_EQ(IniText(), c.after) << c.what;
    }
}

TEST_F(Profile, WriteFindsNamesWithoutCaseOrBlanksAndUsesTheFirstMatch)
{
    // K=9 replaces k=1 and leaves the second k, which reads never reach. new=4 then goes to the
    // end of the first [S], where NEW=5 replaces it. [T] is made with its name trimmed, and the
    // last write finds it as t without changing the header.
    WriteIni("[S]\nk=1\nk=2\n[s]\nk=3\n");
    EXPECT_EQ(WritePrivateProfileString("S", "K", "9", "control.ini"), TRUE);
    EXPECT_EQ(WritePrivateProfileString("S", "new", "4", "control.ini"), TRUE);
    EXPECT_EQ(WritePrivateProfileString(" s ", " NEW ", "5", "control.ini"), TRUE);
    EXPECT_EQ(WritePrivateProfileString(" T ", " k ", "6", "control.ini"), TRUE);
    EXPECT_EQ(WritePrivateProfileString("t", "K", "7", "control.ini"), TRUE);
    EXPECT_EQ(IniText(), "[S]\nK=9\nk=2\nNEW=5\n[s]\nk=3\n[T]\nK=7\n");
}

// A line end in a value would start a line of its own, and blanks at either end would be trimmed
// on reading, so the value would come back changed. The key a=b would read as a with the value
// b=1.
TEST_F(Profile, EntriesThatWouldNotReadBackAreRefused)
{
    WriteIni("[S]\nk=1\n");
    EXPECT_EQ(WritePrivateProfileString("S", "k", "1\n[Other]", "control.ini"), FALSE);
    EXPECT_EQ(LastProfileFailure().path, home + "/control.ini");
    EXPECT_EQ(LastProfileFailure().error, EINVAL);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "1\r", "control.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("S", "k", " 1", "control.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "1\t", "control.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("S", "a=b", "1", "control.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("S]x", "k", "1", "control.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString(nullptr, "k", "1", "control.ini"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("S", " ", "1", "control.ini"), FALSE);
    // One refused entry stops the others written with it.
    const ProfileEntry entries[] = {{"a", "1"}, {"b", "2\n"}};
    EXPECT_EQ(WritePrivateProfileEntries("S", entries, 2, "control.ini"), FALSE);
    EXPECT_EQ(IniText(), "[S]\nk=1\n");
    // Blanks inside a value survive reading, so they are allowed; the success also sets the last
    // error back to 0.
    EXPECT_EQ(WritePrivateProfileString("S", "k", "a b", "control.ini"), TRUE);
    EXPECT_EQ(LastProfileFailure().error, 0);
    EXPECT_EQ(ReadString("S", "k"), "a b");
}

// Old editors end lines with CR alone; such a file reads like any other, and
// lines written into it end as its own do.

TEST_F(Profile, EveryKindOfLineEndReadsAlikeAndWritesKeepTheFilesOwn)
{
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        const auto withEnds = [&](std::string text) {
            for (std::size_t at; (at = text.find('|')) != std::string::npos;)
                text.replace(at, 1, lineEnd);
            return text;
        };
        WriteIni(withEnds("; mine|[A]|x=1||[ScreenSaver]|Password=pw|"));
        EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, "control.ini"), 1u);
        EXPECT_EQ(ReadString("ScreenSaver", "Password"), "pw");
        EXPECT_EQ(WritePrivateProfileString("A", "z", "3", "control.ini"), TRUE);
        EXPECT_EQ(WritePrivateProfileString("ScreenSaver", "Password", "new", "control.ini"), TRUE);
        EXPECT_EQ(WritePrivateProfileString("C", "w", "6", "control.ini"), TRUE);
        // z=3 goes right after x=1, ahead of the blank line, and the lines of the new section take
        // the file's line end too.
        EXPECT_EQ(IniText(), withEnds("; mine|[A]|x=1|z=3||[ScreenSaver]|Password=new|[C]|w=6|"));
    }
}

// Some editors start the file with UTF-8's byte-order mark: the first section
// still reads, and every kind of write keeps the mark where it was.

TEST_F(Profile, ByteOrderMarkIsSkippedOnReadAndKeptOnWrite)
{
    const std::string mark = "\xEF\xBB\xBF";
    // Taken as part of the first line, the mark would keep [ScreenSaver] from being a section
    // header, and the read below would give 0.
    WriteIni(mark + "[ScreenSaver]\r\nPWProtected=1\r\n[T]\r\nk=4\r\n");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver", "PWProtected", 0, "control.ini"), 1u);
    EXPECT_EQ(WritePrivateProfileString("ScreenSaver", "PWProtected", "0", "control.ini"), TRUE);
    EXPECT_EQ(WritePrivateProfileString("T", "j", "5", "control.ini"), TRUE);
    EXPECT_EQ(IniText(), mark + "[ScreenSaver]\r\nPWProtected=0\r\n[T]\r\nk=4\r\nj=5\r\n");
    // The removed section is the file's first, right behind the mark, which must not go with it.
    EXPECT_EQ(WritePrivateProfileString("ScreenSaver", nullptr, nullptr, "control.ini"), TRUE);
    EXPECT_EQ(IniText(), mark + "[T]\r\nk=4\r\nj=5\r\n");

    WriteIni(mark);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "1", "control.ini"), TRUE);
    EXPECT_EQ(IniText(), mark + "[S]\nk=1\n");
    EXPECT_EQ(ReadString("S", "k"), "1");
}

// A removed key or section reads as missing afterwards, every copy of it gone.

TEST_F(Profile, RemovalTakesEveryCopy)
{
    WriteIni("[S]\nk=1\nj=0\nK=2\n[T]\nk=4\n[s]\nk=3\n");
    // Both k=1 and K=2 of the first [S] go. k=3 may stay, since reads stop at the first section of
    // a name.
    EXPECT_EQ(WritePrivateProfileString("S", "k", nullptr, "control.ini"), TRUE);
    EXPECT_EQ(IniText(), "[S]\nj=0\n[T]\nk=4\n[s]\nk=3\n");
    EXPECT_EQ(ReadString("S", "k"), "(default)");
    // The later [s] has to go too, or it would become the first of its name and k=3 would be read.
    EXPECT_EQ(WritePrivateProfileString("S", nullptr, nullptr, "control.ini"), TRUE);
    EXPECT_EQ(IniText(), "[T]\nk=4\n");
}

TEST_F(Profile, DirectoryThatCannotBeMadeFailsTheWrite)
{
    std::ofstream(root + "/plain-file") << "not a directory";
    // The path runs through a plain file, so no folder can be made there; the failure names the
    // folder, not the settings file.
    setenv("NIMBREL_HOME", (root + "/plain-file/nimbrel").c_str(), 1);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "1", "control.ini"), FALSE);
    EXPECT_EQ(LastProfileFailure().path, root + "/plain-file/nimbrel");
    EXPECT_EQ(LastProfileFailure().reason, "Not a directory");
    EXPECT_EQ(CheckPrivateProfile("control.ini"), TRUE); // no file can be there: missing
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, "control.ini"), 5u);
}

TEST_F(Profile, WhatIsNoSettingsFileFailsAndIsKept)
{
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directories(path + "/inside"); },
         "Is a directory"},
        {"a huge file",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "[S]\nk=1\n" << std::string(1 << 21, ';');
         },
         "Larger than 1 MiB, too large for a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(home);
        const std::string path = home + "/control.ini";
        c.make(path);
        // A folder is given the size 0, as file_size is meant for files; a settings file written
        // in its place would show by its own size.
        const auto size = fs::is_directory(path) ? 0 : fs::file_size(path);
        EXPECT_EQ(CheckPrivateProfile("control.ini"), FALSE);
        EXPECT_EQ(LastProfileFailure().reason, c.reason);
        EXPECT_EQ(LastProfileFailure().path, path);
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, "control.ini"), 5u);
        EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), FALSE);
        EXPECT_EQ(LastProfileFailure().reason, c.reason);
        EXPECT_EQ(fs::is_directory(path) ? 0 : fs::file_size(path), size);
        EXPECT_EQ(FilesIn(home), std::vector<std::string>{"control.ini"});
    }
}

TEST_F(Profile, AWriteOnAFullDiskLeavesTheOldFileWhole)
{
    const std::string before = "[S]\nk=1\n";
    WriteIni(before);
    // Makes the write meet a full disk; once the failure is cleared, the same write must succeed,
    // so the failed one left nothing in its way.
    InjectFailure(Failure::ProfileWrite);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), FALSE);
    ClearFailures();
    EXPECT_EQ(LastProfileFailure().reason, std::strerror(ENOSPC));
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(FilesIn(home), std::vector<std::string>{"control.ini"});
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), TRUE);
    EXPECT_EQ(IniText(), "[S]\nk=2\n");
}
