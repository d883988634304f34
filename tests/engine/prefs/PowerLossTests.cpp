// Power cuts during a save. A killed process leaves the page cache to the kernel, so only a cut
// shows a missing fsync: the save runs over a file layer that records its writes, syncs and
// renames, and every state a cut at each point could leave on the device is loaded again.

#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFileSystem.h"
#include "support/TestWorld.h"

#include <functional>
#include <map>

using namespace engine;

namespace {

const std::string DIR = "/mem";

/// The files on the device: path → contents.
using Image = std::map<std::string, std::string>;

/// An in-memory file system that keeps what a program sees (the page cache) apart from what
/// the device holds, and logs every call that changes either.
class RecordingFileSystem final : public PrefsFileSystem {
public:
    struct Event {
        enum Kind { Create, Write, Sync, Rename, Remove, SyncDir } kind;
        std::string path, to, data;
        int inode = -1;
        bool truncated = false; // Create of an existing file
    };

    explicit RecordingFileSystem(const Image& device) {
        for (auto& [path, data] : device) {
            _live[path] = NewInode(data);
        }
    }

    std::vector<Event> events;

    ReadResult Read(const std::string& path, size_t maxBytes, std::string& out) override {
        auto it = _live.find(path);
        if (it == _live.end()) {
            return ReadResult::Missing;
        }
        out = _inodes[it->second];
        if (out.size() > maxBytes) {
            _problem = "too large";
            return ReadResult::Unreadable;
        }
        return ReadResult::Ok;
    }
    bool Exists(const std::string& path) override { return _live.count(path) > 0; }
    bool MakeDirectories(const std::string&) override { return true; }
    int Create(const std::string& path) override {
        Event e{Event::Create, path};
        if (auto it = _live.find(path); it != _live.end()) {
            e.inode = it->second;
            e.truncated = true;
            _inodes[it->second].clear();
        } else {
            e.inode = NewInode("");
            _live[path] = e.inode;
        }
        events.push_back(e);
        _handles.push_back(e.inode);
        return static_cast<int>(_handles.size() - 1);
    }
    bool Write(int handle, const std::string& data) override {
        int inode = _handles.at(handle);
        _inodes[inode] += data;
        events.push_back({Event::Write, "", "", data, inode});
        return true;
    }
    bool Sync(int handle) override {
        events.push_back({Event::Sync, "", "", "", _handles.at(handle)});
        return true;
    }
    void Close(int) override {}
    bool Rename(const std::string& from, const std::string& to) override {
        auto it = _live.find(from);
        if (it == _live.end()) {
            _problem = "no such file";
            return false;
        }
        _live[to] = it->second;
        _live.erase(from);
        events.push_back({Event::Rename, from, to});
        return true;
    }
    bool Remove(const std::string& path) override {
        if (_live.erase(path) == 0) {
            _problem = "no such file";
            return false;
        }
        events.push_back({Event::Remove, path});
        return true;
    }
    bool SyncDirectory(const std::string&) override {
        events.push_back({Event::SyncDir});
        return true;
    }
    std::vector<std::string> List(const std::string& directory) override {
        std::vector<std::string> names;
        for (auto& [path, _] : _live) {
            names.push_back(path.substr(directory.size() + 1));
        }
        return names;
    }
    bool Lock(const std::string&) override { return true; }
    void Unlock() override {}

    /// The inode numbers the recording used, so that a replay can name the same files.
    int InodeCount() const { return static_cast<int>(_inodes.size()); }
    int InodeOf(const std::string& path) const { return _live.at(path); }

private:
    int NewInode(std::string data) {
        _inodes.push_back(std::move(data));
        return static_cast<int>(_inodes.size() - 1);
    }
    std::map<std::string, int> _live;
    std::vector<std::string> _inodes;
    std::vector<int> _handles;
};

/// What the device holds after a cut that came after `count` events, when the first `keptDirOps`
/// of the directory changes not yet synced happened to reach it (journals keep them in order).
/// File data reaches the device only through a sync; a truncation may reach it at once.
Image AfterPowerCut(const Image& device, const std::vector<RecordingFileSystem::Event>& events, size_t count,
                    size_t keptDirOps, size_t* pendingDirOps = nullptr) {
    using Event = RecordingFileSystem::Event;
    std::map<int, std::string> synced, cache;
    std::map<std::string, int> dir;
    int next = 0;
    for (auto& [path, data] : device) {
        synced[next] = cache[next] = data;
        dir[path] = next++;
    }
    std::vector<const Event*> pending;
    auto apply = [&](const Event& e) {
        if (e.kind == Event::Create) {
            dir[e.path] = e.inode;
        } else if (e.kind == Event::Rename) {
            if (auto it = dir.find(e.path); it != dir.end()) {
                dir[e.to] = it->second;
                dir.erase(e.path);
            }
        } else if (e.kind == Event::Remove) {
            dir.erase(e.path);
        }
    };
    for (size_t i = 0; i < count; ++i) {
        const Event& e = events[i];
        switch (e.kind) {
        case Event::Create:
            if (e.truncated) {
                synced[e.inode].clear();
                cache[e.inode].clear();
            } else {
                synced[e.inode] = cache[e.inode] = "";
                pending.push_back(&e);
            }
            break;
        case Event::Write:
            cache[e.inode] += e.data;
            break;
        case Event::Sync:
            synced[e.inode] = cache[e.inode];
            break;
        case Event::Rename:
        case Event::Remove:
            pending.push_back(&e);
            break;
        case Event::SyncDir:
            for (const Event* p : pending) {
                apply(*p);
            }
            pending.clear();
            break;
        }
    }
    if (pendingDirOps) {
        *pendingDirOps = pending.size();
    }
    for (size_t i = 0; i < keptDirOps && i < pending.size(); ++i) {
        apply(*pending[i]);
    }
    Image image;
    for (auto& [path, inode] : dir) {
        image[path] = synced[inode];
    }
    return image;
}

struct Verdicts {
    int cuts = 0;
    int old = 0;
    int fresh = 0;
    bool newOnceReturned = false; // a cut right after the save returned keeps the new state
    std::vector<std::string> bad;
};

/// Loads every state a cut during `save` could leave and sorts it into old, new or wrong.
Verdicts CheckPowerCuts(const Image& device, const std::function<void(RecordingFileSystem&)>& save,
                        const std::function<bool(Preferences&)>& isOld,
                        const std::function<bool(Preferences&)>& isNew) {
    RecordingFileSystem recording(device);
    save(recording);
    Verdicts v;
    for (size_t count = 0; count <= recording.events.size(); ++count) {
        size_t pending = 0;
        AfterPowerCut(device, recording.events, count, 0, &pending);
        for (size_t kept = 0; kept <= pending; ++kept) {
            Image image = AfterPowerCut(device, recording.events, count, kept);
            ++v.cuts;
            Preferences loaded(DIR, std::make_unique<RecordingFileSystem>(image));
            if (isOld(loaded)) {
                ++v.old;
            } else if (isNew(loaded)) {
                ++v.fresh;
                v.newOnceReturned |= count == recording.events.size() && kept == 0;
            } else {
                v.bad.push_back("cut after " + std::to_string(count) + " calls, " + std::to_string(kept) +
                                " folder changes kept: prefs.json = '" +
                                (image.count(DIR + "/prefs.json") ? image[DIR + "/prefs.json"] : "(none)") +
                                "'");
            }
        }
    }
    return v;
}

/// The store owns its file layer: this one passes the calls on to a recording the test keeps.
struct Forward final : PrefsFileSystem {
    RecordingFileSystem& fs;
    explicit Forward(RecordingFileSystem& f) : fs(f) {}
    ReadResult Read(const std::string& p, size_t m, std::string& o) override { return fs.Read(p, m, o); }
    bool Exists(const std::string& p) override { return fs.Exists(p); }
    bool MakeDirectories(const std::string& p) override { return fs.MakeDirectories(p); }
    int Create(const std::string& p) override { return fs.Create(p); }
    bool Write(int h, const std::string& d) override { return fs.Write(h, d); }
    bool Sync(int h) override { return fs.Sync(h); }
    void Close(int h) override { fs.Close(h); }
    bool Rename(const std::string& a, const std::string& b) override { return fs.Rename(a, b); }
    bool Remove(const std::string& p) override { return fs.Remove(p); }
    bool SyncDirectory(const std::string& p) override { return fs.SyncDirectory(p); }
    std::vector<std::string> List(const std::string& d) override { return fs.List(d); }
    bool Lock(const std::string& d) override { return fs.Lock(d); }
    void Unlock() override {}
};

class PowerLossTest : public testing_support::TestWorld {
protected:
    /// The device after two earlier saves: level 3 with 150 coins, the backup one level behind.
    Image Before() {
        RecordingFileSystem* fs = nullptr;
        auto owned = std::make_unique<RecordingFileSystem>(Image{});
        fs = owned.get();
        Preferences prefs(DIR, std::move(owned));
        prefs.SetInt("Level", 2);
        prefs.SetInt("TotalScore", 100);
        EXPECT_TRUE(prefs.Save());
        prefs.SetInt("Level", 3);
        prefs.SetInt("TotalScore", 150);
        EXPECT_TRUE(prefs.Save());
        Image image;
        for (const std::string& name : fs->List(DIR)) {
            fs->Read(DIR + "/" + name, 1 << 20, image[DIR + "/" + name]);
        }
        return image;
    }
    static bool Level3(Preferences& p) { return p.GetInt("Level") == 3 && p.GetInt("TotalScore") == 150; }
    static bool Level4(Preferences& p) {
        return p.GetInt("Level") == 4 && p.GetInt("TotalScore") == 250 && p.GetString("Vehicle") == "Van";
    }
};

TEST_F(PowerLossTest, ACutAnywhereInASaveLeavesTheOldOrTheNewProgress) {
    Image before = Before();
    ASSERT_EQ(before.size(), 2u) << "prefs.json and its backup";
    Verdicts real = CheckPowerCuts(
        before,
        [](RecordingFileSystem& fs) {
            // Level complete and a purchase in the same frame.
            Preferences prefs(DIR, std::make_unique<Forward>(fs));
            prefs.SetInt("Level", 4);
            prefs.SetInt("TotalScore", 250);
            prefs.SetString("Vehicle", "Van");
            ASSERT_TRUE(prefs.Save());
        },
        Level3, Level4);
    EXPECT_TRUE(real.bad.empty()) << real.bad.front();
    EXPECT_GT(real.cuts, 12) << "every call of the save was a cut point";
    EXPECT_GT(real.old, 0);
    EXPECT_TRUE(real.newOnceReturned) << "once the save returned, the new progress survives any cut";
    RecordProperty("cuts", real.cuts);
    RecordProperty("kept_old", real.old);
    RecordProperty("kept_new", real.fresh);

    // The harness itself must catch the classic mistake: renaming a file whose data was never
    // synced, without refreshing the backup.
    Verdicts careless = CheckPowerCuts(
        before,
        [](RecordingFileSystem& fs) {
            int h = fs.Create(DIR + "/prefs.json.tmp");
            fs.Write(h, "{\"Level\": 4, \"TotalScore\": 250, \"Vehicle\": \"Van\"}\n");
            fs.Close(h);
            fs.Rename(DIR + "/prefs.json.tmp", DIR + "/prefs.json");
            fs.SyncDirectory(DIR);
        },
        Level3, Level4);
    EXPECT_FALSE(careless.bad.empty()) << "a save without fsync loses progress at some cut";
}

} // namespace
