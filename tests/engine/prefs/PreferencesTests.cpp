/*
 * Tests the Preferences store on real temporary folders, from frame-paced writes and explicit
 * saves to recovery, locking and refused data, and then the text format by itself. A store added
 * to the world is driven by Step, which runs frames; a store built directly is driven by Save,
 * OnEndFrame or its destructor. Results are read back through a second store on the same folder,
 * which works while the first holds the lock because a store without the lock can still read. To
 * stall or count writes, a test passes in a GatedFileSystem controlled by a Gate that the test and
 * the writer share.
 */
#include "engine/core/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFileSystem.h"
#include "engine/prefs/PrefsText.h"
#include "support/TestWorld.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

/// Waits (without running frames) until `done` holds; false after ten seconds.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look after the last sleep, in case the condition came true during it.
    return done();
}

/// A storage that stalls: every write of the store's file waits until the test opens the gate
/// (a slow phone's flash, a busy disk). Counts the writes of prefs.json that were started.
struct Gate {
    // Held while the writer changes the fields below and while Set and Writes touch them, since
    // test and writer may be on different threads.
    std::mutex mutex;
    std::condition_variable opened;
    // Open from the start, so a test that only counts writes need not touch the gate.
    bool open = true;
    int writes = 0;
    bool timedOut = false;
    void Set(bool isOpen) {
        {
            std::lock_guard lock(mutex);
            open = isOpen;
        }
        // Notified after the lock is released, so the woken writer does not run straight into a
        // mutex that is still held.
        opened.notify_all();
    }
    int Writes() {
        std::lock_guard lock(mutex);
        return writes;
    }
};

// Passes calls to the real POSIX layer, but holds up the creation of the store's temporary file
// until the gate is open. The gate is kept by reference and used inside Create, so it must outlive
// the store's last write; the tests that use it end with nothing left to write.
class GatedFileSystem final : public PrefsFileSystem {
public:
    explicit GatedFileSystem(Gate& gate) : _gate(gate), _real(PrefsFileSystem::Posix()) {}
    ReadResult Read(const std::string& p, size_t m, std::string& o) override {
        return Pass(_real->Read(p, m, o));
    }
    bool Exists(const std::string& p) override { return _real->Exists(p); }
    bool MakeDirectories(const std::string& p) override { return Pass(_real->MakeDirectories(p)); }
    int Create(const std::string& p) override {
        // The 14 is the length of the suffix, and the size check keeps the subtraction from
        // wrapping on a shorter path. The backup's prefs.json.bak.tmp does not match, so one save
        // counts once.
        if (p.size() >= 14 && p.compare(p.size() - 14, 14, "prefs.json.tmp") == 0) {
            std::unique_lock lock(_gate.mutex);
            // Counted before the wait, so a test can tell that a write has started while it is
            // still stalled.
            ++_gate.writes;
            // A frame that waited here would hang the test; ten seconds tell that apart.
            if (!_gate.opened.wait_for(lock, std::chrono::seconds(10), [&] { return _gate.open; })) {
                _gate.timedOut = true;
            }
        }
        return Pass(_real->Create(p));
    }
    bool Write(int h, const std::string& d) override { return Pass(_real->Write(h, d)); }
    bool Sync(int h) override { return Pass(_real->Sync(h)); }
    void Close(int h) override { _real->Close(h); }
    bool Rename(const std::string& a, const std::string& b) override { return Pass(_real->Rename(a, b)); }
    bool Remove(const std::string& p) override { return Pass(_real->Remove(p)); }
    bool SyncDirectory(const std::string& p) override { return Pass(_real->SyncDirectory(p)); }
    std::vector<std::string> List(const std::string& d) override { return _real->List(d); }
    bool Lock(const std::string& d) override { return Pass(_real->Lock(d)); }
    void Unlock() override { _real->Unlock(); }

private:
    // The wrapped call has finished by the time its result arrives as the argument, so Problem()
    // belongs to that call. Copying it lets the store read the reason from this object.
    template <typename T> T Pass(T result) {
        _problem = _real->Problem();
        return result;
    }
    Gate& _gate;
    std::unique_ptr<PrefsFileSystem> _real;
};

class PreferencesTest : public TestWorld {
protected:
    /// What a fresh store on the folder reads (it takes no lock from the one under test).
    int OnDisk(std::string_view key) { return Preferences(dir.Path()).GetInt(key, -1); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir.Path())) {
            names.push_back(e.path().filename().string());
        }
        // Directory iteration has no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};

TEST_F(PreferencesTest, AFrameThatChangesAValueNeverWaitsForTheDisk) {
    Gate gate;
    // Closed before the store exists, so even its first write stalls.
    gate.Set(false);
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path(), std::make_unique<GatedFileSystem>(gate));
    ASSERT_TRUE(prefs.WritesInBackground());
    prefs.SetInt("TotalScore", 150);
    prefs.SetString("SelectedVehicle", "Ambulance");
    Step(); // would hang here if the frame wrote the file itself
    ASSERT_TRUE(WaitUntil([&] { return gate.Writes() == 1; })) << "the frame handed the change over";
    EXPECT_TRUE(prefs.Dirty()) << "not on disk while the storage stalls";
    // The stalled write has not created its temporary file yet, so a fresh store finds no value
    // and OnDisk returns its default of -1.
    EXPECT_EQ(OnDisk("TotalScore"), -1);
    // Three more seconds of driving with a coin every frame while the write stalls: the newest
    // snapshot replaces the waiting one, so the storage sees one more write, not a hundred.
    for (int i = 1; i <= 180; ++i) {
        prefs.SetInt("TotalScore", 150 + i);
        Step();
    }
    // The writer is still inside its first Create, so nothing else can have started.
    EXPECT_EQ(gate.Writes(), 1);
    gate.Set(true);
    ASSERT_TRUE(WaitUntil([&] { return !prefs.Dirty(); })) << "the newest snapshot lands once released";
    // The stalled write and one more that carries the merged changes. The last loop pass set 150 +
    // 180 = 330, which is the value read back below.
    EXPECT_EQ(gate.Writes(), 2);
    EXPECT_FALSE(gate.timedOut);
    Preferences reread(dir.Path());
    EXPECT_EQ(reread.GetInt("TotalScore"), 330);
    EXPECT_EQ(reread.GetString("SelectedVehicle"), "Ambulance");
    EXPECT_EQ(reread.GetInt("Missing", 7), 7);
}

TEST_F(PreferencesTest, FrameChangesAreWrittenAtMostOnceASecondAndEndWithTheNewest) {
    // Without a thread every write finishes inside its frame (a disk that keeps up), so the count
    // is the frames' own pacing, not the writer's merging of snapshots.
    Gate gate;
    auto& prefs =
        world->AddSubsystem<Preferences>(dir.Path(), std::make_unique<GatedFileSystem>(gate), false);
    for (int i = 1; i <= 300; ++i) { // five seconds, a change every frame
        prefs.SetInt("TotalScore", i);
        Step();
    }
    // Writes fall on frames 1, 61, 121, 181 and 241, so the changes of frames 242 to 300 are still
    // waiting. The next write, on frame 301, is the sixth and carries 300.
    EXPECT_TRUE(prefs.Dirty()) << "the last changes wait for their second";
    Step(60);
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_EQ(gate.Writes(), 6) << "one write a second: at the first change, then every 60 frames";
    EXPECT_EQ(OnDisk("TotalScore"), 300) << "the last change is on disk";
}

TEST_F(PreferencesTest, SaveReturnsOnceTheChangesAreOnDiskEvenBehindAStalledWrite) {
    Gate gate;
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path(), std::make_unique<GatedFileSystem>(gate));
    gate.Set(false);
    prefs.SetInt("TotalScore", 10);
    Step();
    ASSERT_TRUE(WaitUntil([&] { return gate.Writes() == 1; }));
    prefs.SetInt("VehicleUnlockStatusPrisonVan", 1); // a purchase while the coins' write stalls
    // Save blocks the test's thread, so another one has to open the gate. Without it Save would
    // sit there until the gate's ten-second timeout.
    std::thread storage([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.Set(true);
    });
    // The stalled snapshot was taken before the purchase, so waiting for that write is not enough:
    // Save must also see a newer one through.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.Dirty());
    // Joined while the gate still exists; destroying a joinable std::thread would end the process.
    storage.join();
    EXPECT_EQ(OnDisk("VehicleUnlockStatusPrisonVan"), 1) << "on disk when Save returned";
    EXPECT_EQ(OnDisk("TotalScore"), 10);
}

TEST_F(PreferencesTest, EverythingIsOnDiskByTheEndOfTheFrameThatLostFocus) {
    auto& app = world->AddSubsystem<Application>();
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path());
    prefs.SetInt("TotalScore", 1);
    Step();
    prefs.SetInt("TotalScore", 2); // inside the second that follows a write
    Step();
    EXPECT_TRUE(prefs.Dirty()) << "frame changes wait for their second";
    // Losing focus overrides the one-second pacing. Dirty is checked straight after the frame with
    // no waiting, so this frame, unlike an ordinary one, must not end before the data is on disk.
    app.SetFocus(false); // the window lost focus, the app went to the background
    Step();
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_EQ(OnDisk("TotalScore"), 2);
}

TEST_F(PreferencesTest, TheStoreWritesAndWaitsAsItGoesWithAndWithoutAThread) {
    for (bool background : {true, false}) {
        SCOPED_TRACE(background ? "writer thread" : "no threads (web)");
        TempDir d;
        {
            Preferences prefs(d.Path(), PrefsFileSystem::Posix(), background);
            EXPECT_EQ(prefs.WritesInBackground(), background);
            prefs.SetInt("TotalScore", 1);
            prefs.OnEndFrame();
            EXPECT_EQ(prefs.Dirty(), background) << "without a thread the frame's end writes";
            prefs.SetInt("TotalScore", 2);
            EXPECT_TRUE(prefs.Save());
            EXPECT_EQ(Preferences(d.Path()).GetInt("TotalScore"), 2);
            prefs.SetInt("TotalScore", 3); // never handed over by a frame
            prefs.OnEndFrame();
            prefs.SetInt("TotalScore", 4);
        }
        EXPECT_EQ(Preferences(d.Path()).GetInt("TotalScore"), 4) << "the destructor writes the newest";
    }
}

TEST_F(PreferencesTest, WrongTypeReadsAsDefaultWithWarning) {
    Preferences prefs(dir.Path());
    prefs.SetString("TotalScore", "lots");
    // The mismatch is answered with the caller's default of 3 and a warning; the text is not
    // converted.
    EXPECT_EQ(prefs.GetInt("TotalScore", 3), 3);
    EXPECT_TRUE(logs.Contains("'TotalScore' holds a string", LogLevel::Warning));
}

TEST_F(PreferencesTest, AKeysTypeAndTheKeysOfAPrefixAreReadWithoutAWarning) {
    Preferences prefs(dir.Path());
    prefs.SetString("LevelStarsLevel2", "three");
    prefs.SetInt("LevelStarsLevel10", 2);
    prefs.SetInt("LevelStars", 1);
    prefs.SetInt("LevelBestScoreLevel2", 50);
    prefs.SetInt("Level", 0);
    EXPECT_TRUE(prefs.HoldsString("LevelStarsLevel2"));
    EXPECT_FALSE(prefs.HoldsString("LevelStarsLevel10"));
    EXPECT_FALSE(prefs.HoldsString("Absent"));
    // A key equal to the prefix counts too, and the order is by character, not by number:
    // "Level10" comes before "Level2" because '1' sorts before '2'. Level and LevelBestScoreLevel2
    // do not start with the prefix and stay out.
    EXPECT_EQ(prefs.KeysWithPrefix("LevelStars"),
              (std::vector<std::string>{"LevelStars", "LevelStarsLevel10", "LevelStarsLevel2"}));
    EXPECT_TRUE(prefs.KeysWithPrefix("Nothing").empty());
    EXPECT_EQ(prefs.KeysWithPrefix("").size(), 5u);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front().message;
}

TEST_F(PreferencesTest, CorruptFilesRecoverFromBackupAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The garbage case gives its length of 10 because it begins with a zero byte; built from a
    // plain C string it would be empty and repeat the case before it.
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
        // Written once the first store is gone, so its destructor cannot replace the damaged
        // content.
        d.Write("prefs.json", c.content);
        Preferences prefs(d.Path());
        EXPECT_EQ(prefs.GetInt("TotalScore"), 10) << "the last good values come from the backup";
        bool keptAside = false;
        for (auto& e : fs::directory_iterator(d.Path())) {
            // Only the start of the name is compared, as what follows the dash is up to the store.
            if (e.path().filename().string().find("prefs.json.corrupt-") == 0) {
                keptAside = true;
                std::ifstream in(e.path(), std::ios::binary);
                std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(kept, c.content) << "nothing lost silently";
            }
        }
        EXPECT_TRUE(keptAside);
        // Saving after a recovery must leave a readable main file holding the recovered value.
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
    Step();
    // The condition runs frames itself, because the writer's result reaches the game only at a
    // frame's end.
    ASSERT_TRUE(WaitUntil([&] {
        Step();
        return prefs.SaveFailing();
    })) << "the writer's failure reaches the game";
    Step(3);
    EXPECT_FALSE(prefs.Save()) << "an explicit save tries at once and says it failed";
    EXPECT_EQ(prefs.GetInt("TotalScore"), 5) << "the game goes on with values in memory";
    EXPECT_TRUE(prefs.Dirty());
    int warnings = 0;
    for (auto& l : logs.lines) {
        warnings += l.message.find("saving failed") != std::string::npos;
    }
    // Several frames and an explicit Save have failed by now, yet the log holds a single warning.
    EXPECT_EQ(warnings, 1);
}

TEST_F(PreferencesTest, AStoreThatCannotBeSavedIsRetriedFurtherApartAndSavedOnceItFits) {
    auto& prefs = world->AddSubsystem<Preferences>(dir.Path());
    prefs.SetInt("TotalScore", 1);
    ASSERT_TRUE(prefs.Save());
    // Grown past the file limit (64 KiB strings are the most one key takes).
    const std::string big(60 * 1024, 'x');
    // 80 strings of 60 KiB come to 4800 KiB, over the 4096 KiB limit, though each is within what a
    // single key may hold. Deleting 40 of them later leaves 2400 KiB, which fits.
    for (int i = 0; i < 80; ++i) {
        prefs.SetString("Big" + std::to_string(i), big);
    }
    prefs.SetInt("TotalScore", 2);
    Step(60); // the next frame write comes a second after the save
    EXPECT_TRUE(prefs.SaveFailing());
    EXPECT_TRUE(logs.Contains("over the limit of 4194304", LogLevel::Warning));
    EXPECT_EQ(Preferences(dir.Path() + "/").GetInt("TotalScore"), 1) << "the old file stays whole";
    for (int i = 0; i < 40; ++i) {
        prefs.DeleteKey("Big" + std::to_string(i));
    }
    Step();
    EXPECT_TRUE(prefs.Dirty()) << "the next try waits: no full write attempt every frame";
    // Thirty frames are half a second at the 60 frames a second these tests count with.
    Step(30);
    EXPECT_TRUE(WaitUntil([&] { return !prefs.Dirty(); })) << "saved within half a second of fitting again";
    Step(); // the writer's result reaches the game at the next frame's end
    EXPECT_FALSE(prefs.SaveFailing());
    EXPECT_TRUE(logs.Contains("saved again after earlier failures", LogLevel::Info));
    EXPECT_EQ(Preferences(dir.Path() + "/").GetInt("TotalScore"), 2);
}

TEST_F(PreferencesTest, AFileJustUnderTheReadLimitIsWrittenBackCompactly) {
    // A hand-made file in the shortest form: the usual layout (a key a line) would not fit the
    // limit, so the store writes it back in the same short form rather than failing every save.
    std::string text = "{";
    // Stopping 64 bytes short leaves room for the entry that crosses the mark and for the closing
    // brace, so the file ends up just under the limit.
    for (int i = 0; text.size() < MAX_PREFS_FILE_BYTES - 64; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    }
    text += "}";
    dir.Write("prefs.json", text);
    {
        Preferences prefs(dir.Path());
        ASSERT_TRUE(prefs.HasKey("k0"));
        // One digit replaces another, so the compact form keeps its length and still fits, while
        // the store has a change to write.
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
    // Read after the store is destroyed, so this also covers a write from the destructor.
    EXPECT_NE(dir.Read("prefs.json").find("10"), std::string::npos) << "the file is untouched";
}

TEST_F(PreferencesTest, DeleteAllKeepsTheOldFileAsBackup) {
    {
        Preferences prefs(dir.Path());
        prefs.SetInt("TotalScore", 42);
        prefs.Save();
        prefs.DeleteAll();
        // The first save put 42 in the main file. This one moves that content to the backup and
        // writes an empty store in its place.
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
    // A rename cannot put a regular file over a directory, so for this to succeed the folder must
    // first give up the name prefs.json.
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(dir.Path()).GetInt("TotalScore"), 7);
}

TEST_F(PreferencesTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    dir.Write("prefs.json", "{\"TotalScore\": 3}\n");
    // Cut off in the middle and holding 4, so a store that took the temporary for its data would
    // not read 3.
    dir.Write("prefs.json.tmp", "{\"TotalScore\": 4");
    dir.Write("prefs.json.bak.tmp", "");
    dir.Write("prefs.json.corrupt-1", "kept: not a temporary");
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("TotalScore"), 3) << "a temporary is never taken for the store";
    // Opening the store is enough to clear both temporaries; no save has run. The lock file is
    // there because the store is still open, and the corrupt copy stays.
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.corrupt-1", "prefs.lock"}));
}

TEST_F(PreferencesTest, ASecondStoreOnTheSameFolderReadsButNeverWrites) {
    // Held by pointer so that the test can destroy it, and release its lock, before the last store
    // opens.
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
        // Saved after the second store loaded its values. A write from that store would bring in
        // 99 and drop Level, which the checks at the end would show.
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
    // The four refusals begin here: 0xFF does not occur in UTF-8, C0 80 is an overlong form of the
    // zero character, the key of 2000 characters is too long, and 100000 bytes exceed the 64 KiB a
    // value may have.
    prefs.SetString("Bad\xFF", "x");
    prefs.SetString("Value", "\xC0\x80");
    prefs.SetInt(std::string(2000, 'k'), 1);
    prefs.SetString("Huge", std::string(100000, 'x'));
    // A quote, a backslash, a line break and a control character all need escaping in the file and
    // must come back unchanged.
    prefs.SetString("Quotes", "a\"b\\c\n\x01");
    // Refused entries do not hold up the accepted ones: the save still succeeds.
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
    // The integer cases sit on the 32-bit edge: -2147483648 is the smallest int and is accepted,
    // while 2147483648 is one above the largest. 18446744073709551615 has all 64 bits set and
    // would turn into -1 if it were simply cut down to 32.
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
            // Holds for the duplicate key as well, where the first "a" was valid before the second
            // one spoiled the text.
            EXPECT_TRUE(values.empty()) << "a refused file changes nothing";
        } else {
            PrefsValues again;
            // Accepted values must survive writing and parsing again, which ties the writer's
            // output to what the parser takes.
            EXPECT_TRUE(ParsePrefsText(WritePrefsText(values), again, problem));
            EXPECT_EQ(again, values);
        }
    }
}

} // namespace
