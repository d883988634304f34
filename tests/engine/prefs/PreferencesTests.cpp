#include "engine/prefs/Preferences.h"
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

} // namespace
