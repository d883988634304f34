#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsText.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public TestWorld {
protected:
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir.Path())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};

TEST_F(PreferencesTest, ValueWrittenDuringAFrameIsOnDiskAtItsEnd) {
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path());
    prefs.SetInt("TotalScore", 150);
    prefs.SetString("SelectedVehicle", "Ambulance");
    EXPECT_TRUE(prefs.Dirty());
    Step();
    EXPECT_FALSE(prefs.Dirty());
    Preferences reread(dir.Path());
    EXPECT_EQ(reread.GetInt("TotalScore"), 150);
    EXPECT_EQ(reread.GetString("SelectedVehicle"), "Ambulance");
    EXPECT_EQ(reread.GetInt("Missing", 7), 7);
}

TEST_F(PreferencesTest, WrongTypeReadsAsDefaultWithWarning) {
    Preferences prefs(dir.Path());
    prefs.SetString("TotalScore", "lots");
    EXPECT_EQ(prefs.GetInt("TotalScore", 3), 3);
    EXPECT_TRUE(logs.Contains("'TotalScore' holds a string", LogLevel::Warning));
}

TEST_F(PreferencesTest, CorruptFilesRecoverFromBackupAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string content;
    };
    for (const Case& c :
         {Case{"truncated", "{\"TotalScore\": 1"}, Case{"empty", ""},
          Case{"garbage", std::string("\x00\xff\x13garbage", 10)}, Case{"wrong shape", "[1, 2]"}}) {
        SCOPED_TRACE(c.name);
        TempDir d;
        {
            Preferences prefs(d.Path());
            prefs.SetInt("TotalScore", 10);
            prefs.Save();
            prefs.SetInt("TotalScore", 20); // the backup now holds 10, the file 20
            prefs.Save();
        }
        d.Write("prefs.json", c.content);
        Preferences prefs(d.Path());
        EXPECT_EQ(prefs.GetInt("TotalScore"), 10) << "the last good values come from the backup";
        bool keptAside = false;
        for (auto& e : fs::directory_iterator(d.Path())) {
            if (e.path().filename().string().find("prefs.json.corrupt-") == 0) {
                keptAside = true;
                std::ifstream in(e.path(), std::ios::binary);
                std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(kept, c.content) << "nothing lost silently";
            }
        }
        EXPECT_TRUE(keptAside);
        prefs.Save();
        EXPECT_EQ(Preferences(d.Path()).GetInt("TotalScore"), 10);
    }
}

TEST_F(PreferencesTest, MissingFileStartsFromDefaultsQuietly) {
    Preferences prefs(dir.Path() + "/new/sub");
    EXPECT_FALSE(prefs.HasKey("TotalScore"));
    EXPECT_FALSE(logs.Contains("preferences"));
}

TEST_F(PreferencesTest, UnwritableDirectoryIsReportedOnceAndRetried) {
    // Root ignores directory permissions, so make the directory impossible: a path under a file.
    dir.Write("blocker", "x");
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path() + "/blocker/prefs");
    prefs.SetInt("TotalScore", 5);
    Step(3);
    EXPECT_EQ(prefs.GetInt("TotalScore"), 5) << "the game goes on with values in memory";
    EXPECT_TRUE(prefs.Dirty());
    int warnings = 0;
    for (auto& l : logs.lines) {
        warnings += l.message.find("saving failed") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(PreferencesTest, AStoreThatCannotBeSavedIsRetriedFurtherApartAndSavedOnceItFits) {
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path());
    prefs.SetInt("TotalScore", 1);
    Step();
    // Grown past the file limit (64 KiB strings are the most one key takes).
    const std::string big(60 * 1024, 'x');
    for (int i = 0; i < 80; ++i) {
        prefs.SetString("Big" + std::to_string(i), big);
    }
    prefs.SetInt("TotalScore", 2);
    Step();
    EXPECT_TRUE(prefs.SaveFailing());
    EXPECT_TRUE(logs.Contains("over the limit of 4194304", LogLevel::Warning));
    EXPECT_EQ(Preferences(dir.Path() + "/").GetInt("TotalScore"), 1) << "the old file stays whole";
    for (int i = 0; i < 40; ++i) {
        prefs.DeleteKey("Big" + std::to_string(i));
    }
    Step();
    EXPECT_TRUE(prefs.Dirty()) << "the next try waits: no full write attempt every frame";
    Step(30);
    EXPECT_FALSE(prefs.Dirty()) << "saved within half a second of fitting again";
    EXPECT_FALSE(prefs.SaveFailing());
    EXPECT_TRUE(logs.Contains("saved again after earlier failures", LogLevel::Info));
    EXPECT_EQ(Preferences(dir.Path() + "/").GetInt("TotalScore"), 2);
}

TEST_F(PreferencesTest, AFileJustUnderTheReadLimitIsWrittenBackCompactly) {
    // A hand-made file in the shortest form: the usual layout (a key a line) would not fit the
    // limit, so the store writes it back in the same short form rather than failing every save.
    std::string text = "{";
    for (int i = 0; text.size() < MAX_PREFS_FILE_BYTES - 64; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    }
    text += "}";
    dir.Write("prefs.json", text);
    {
        Preferences prefs(dir.Path());
        ASSERT_TRUE(prefs.HasKey("k0"));
        prefs.SetInt("k0", 2);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_LE(fs::file_size(dir.Path() + "/prefs.json"), MAX_PREFS_FILE_BYTES);
    EXPECT_EQ(Preferences(dir.Path()).GetInt("k0"), 2);
}

TEST_F(PreferencesTest, ALockFileThatCannotBeOpenedCountsAsHeld) {
    // A folder where the lock file should be (even root cannot open it as a file): another copy
    // may be running, so this one must not write over its progress.
    dir.Write("prefs.json", "{\"TotalScore\": 10}\n");
    fs::create_directories(dir.Path() + "/prefs.lock");
    {
        Preferences prefs(dir.Path());
        EXPECT_TRUE(prefs.ReadOnly());
        EXPECT_NE(prefs.ReadOnlyReason().find("cannot be opened"), std::string::npos)
            << prefs.ReadOnlyReason();
        EXPECT_TRUE(logs.Contains("cannot be locked", LogLevel::Warning));
        EXPECT_EQ(prefs.GetInt("TotalScore"), 10);
        prefs.SetInt("TotalScore", 99);
        EXPECT_FALSE(prefs.Save());
    }
    EXPECT_NE(dir.Read("prefs.json").find("10"), std::string::npos) << "the file is untouched";
}

TEST_F(PreferencesTest, DeleteAllKeepsTheOldFileAsBackup) {
    {
        Preferences prefs(dir.Path());
        prefs.SetInt("TotalScore", 42);
        prefs.Save();
        prefs.DeleteAll();
        prefs.Save();
    }
    EXPECT_FALSE(Preferences(dir.Path()).HasKey("TotalScore"));
    EXPECT_NE(dir.Read("prefs.json.bak").find("42"), std::string::npos);
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.bak", "prefs.lock"}))
        << "no temporaries left";
}

TEST_F(PreferencesTest, AnUnreadableFileIsReportedAsSuchAndTheBackupUsed) {
    dir.Write("prefs.json.bak", "{\"TotalScore\": 7}\n");
    // A folder where the file should be: opening works, reading fails (even for root).
    fs::create_directories(dir.Path() + "/prefs.json/inner");
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("TotalScore"), 7);
    EXPECT_TRUE(logs.Contains("is unreadable (Is a directory)", LogLevel::Warning));
    EXPECT_FALSE(logs.Contains("is missing"));
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(dir.Path()).GetInt("TotalScore"), 7);
}

TEST_F(PreferencesTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    dir.Write("prefs.json", "{\"TotalScore\": 3}\n");
    dir.Write("prefs.json.tmp", "{\"TotalScore\": 4");
    dir.Write("prefs.json.bak.tmp", "");
    dir.Write("prefs.json.corrupt-1", "kept: not a temporary");
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("TotalScore"), 3) << "a temporary is never taken for the store";
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.corrupt-1", "prefs.lock"}));
}

TEST_F(PreferencesTest, ASecondStoreOnTheSameFolderReadsButNeverWrites) {
    auto first = std::make_unique<Preferences>(dir.Path());
    first->SetInt("TotalScore", 10);
    ASSERT_TRUE(first->Save());
    {
        Preferences second(dir.Path());
        EXPECT_TRUE(second.ReadOnly());
        EXPECT_TRUE(logs.Contains("in use by another copy of the game", LogLevel::Warning));
        EXPECT_EQ(second.GetInt("TotalScore"), 10);
        second.SetInt("TotalScore", 99);
        EXPECT_FALSE(second.Save());
        EXPECT_FALSE(second.ResetKeepingCopy());
        first->SetInt("Level", 2);
        ASSERT_TRUE(first->Save());
    } // the second store's destructor must not write either
    first.reset();
    Preferences after(dir.Path());
    EXPECT_FALSE(after.ReadOnly()) << "the lock goes with the store that held it";
    EXPECT_EQ(after.GetInt("TotalScore"), 10);
    EXPECT_EQ(after.GetInt("Level"), 2) << "the first copy's update is not lost";
}

TEST_F(PreferencesTest, KeysAndValuesThatCouldNotBeReadBackAreRefused) {
    Preferences prefs(dir.Path());
    prefs.SetString("Name", "caf\xC3\xA9");
    prefs.SetString("Bad\xFF", "x");
    prefs.SetString("Value", "\xC0\x80");
    prefs.SetInt(std::string(2000, 'k'), 1);
    prefs.SetString("Huge", std::string(100000, 'x'));
    prefs.SetString("Quotes", "a\"b\\c\n\x01");
    ASSERT_TRUE(prefs.Save());
    Preferences reread(dir.Path() + "/");
    EXPECT_EQ(reread.GetString("Name"), "caf\xC3\xA9");
    EXPECT_EQ(reread.GetString("Quotes"), "a\"b\\c\n\x01");
    EXPECT_FALSE(reread.HasKey("Value"));
    EXPECT_FALSE(reread.HasKey("Huge"));
    int refused = 0;
    for (auto& l : logs.lines) {
        refused += l.message.find("not stored") != std::string::npos;
    }
    EXPECT_EQ(refused, 4);
}

TEST(PrefsTextTest, ReadsOnlyObjectsOfIntsAndStrings) {
    struct Case {
        const char* text;
        const char* problem; // "" when the text is accepted
    };
    for (const Case& c :
         {Case{"{\"a\": 1, \"b\": \"x\"}", ""}, Case{"{\"a\": -2147483648}", ""},
          Case{"{\"a\": 2147483648}", "neither a 32-bit int"},
          Case{"{\"a\": 18446744073709551615}", "neither a 32-bit int"}, Case{"{\"a\": 1.5}", "neither"},
          Case{"{\"a\": [1]}", "neither"}, Case{"{\"a\": 1, \"a\": 2}", "duplicate key"},
          Case{"[]", "not an object"}, Case{"{\"a\": \"\xFF\"}", "invalid UTF-8"}, Case{" \n", "empty"},
          Case{"{\"a\": 1} x", "unexpected text"}}) {
        SCOPED_TRACE(c.text);
        PrefsValues values;
        std::string problem;
        bool ok = ParsePrefsText(c.text, values, problem);
        EXPECT_EQ(ok, *c.problem == 0) << problem;
        if (!ok) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_TRUE(values.empty()) << "a refused file changes nothing";
        } else {
            PrefsValues again;
            EXPECT_TRUE(ParsePrefsText(WritePrefsText(values), again, problem));
            EXPECT_EQ(again, values);
        }
    }
}

} // namespace
