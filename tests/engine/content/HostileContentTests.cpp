// Content a hostile or careless author could ship: every case is refused with a located error, never
// a crash, a hang or silent acceptance.

#include "engine/content/AssetDatabase.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/World.h"
#include "support/TestComponents.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Keeps the assets in a subfolder of one temporary folder and gives links a second temporary
// folder to point at. The world reads its content from the subfolder, so anything in the second
// one counts as outside.
class HostileContentTest : public TestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path() + "/assets"; }
    void SetUp() override {
        TestWorld::SetUp();
        dir.Write("assets/build.json", R"({"scenes": ["scenes/Level.scene.json"]})");
    }
    std::string Root() const { return dir.Path() + "/assets"; }
    TempDir dir;
    TempDir outside; // a folder next to the assets, where links may point
};

// The fill constructor of std::string repeats one character; this repeats a longer piece, such as
// the two characters of an escape.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// One row of the table: files to write, and the error that loading them must give. The setup runs
// inside the loop, after the folders have been emptied, so a case never sees another's files.
struct HostileCase {
    const char* name;
    /// Writes the case's files; the scene is scenes/Level.scene.json under the assets folder.
    std::function<void(const std::string& assets, const std::string& outside)> setup;
    // The search is unanchored, so a row can pin down the whole location or just the words that
    // matter. A row ending in $ also fixes how the message ends.
    const char* expected; // regex searched in the load error
};

TEST_F(HostileContentTest, EveryCaseIsRefusedWithALocatedError) {
    // Turns scene text into a setup function. The text is captured by value because the returned
    // function runs long after this call has ended, and the file is opened as binary so that
    // malformed bytes reach the parser unchanged.
    auto scene = [](std::string text) {
        return [text](const std::string& assets, const std::string&) {
            fs::create_directories(assets + "/scenes");
            std::ofstream(assets + "/scenes/Level.scene.json", std::ios::binary) << text;
        };
    };
    auto write = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    // Used by both link cases: it makes the scene load reach data/Van, which is where the link
    // gets noticed.
    const std::string vehicleRef =
        R"({"objects": [{"components": [{"type": "TestFields", "_vehicle": {"asset": "data/Van"}}]}]})";
    // Columns count bytes from 1. In the first row the second line begins with a space, so the
    // \xFF after "Br" is at column 14; its literal is split there because the following "d" would
    // be read as another hex digit. An oversized string is placed at its opening quote, column 23,
    // a bad byte at the byte itself, column 24. The value 2^63 is one past the largest 64-bit
    // integer, yet that integer rounds to 2^63 as a double, so a range check made in floating
    // point with "<=" would accept it.
    const HostileCase cases[] = {
        {"non-UTF-8 byte in a name",
         scene("{\"objects\": [\n {\"name\": \"Br\xFF"
               "dge\"}]}"),
         R"(Level\.scene\.json:2:14: /objects/0/name: malformed JSON: invalid UTF-8 in a string)"},
        {"overlong UTF-8 form", scene("{\"objects\": [{\"name\": \"\xC0\xAF\"}]}"),
         R"(:1:24: .*invalid UTF-8)"},
        {"UTF-8 encoded surrogate", scene("{\"objects\": [{\"name\": \"\xED\xA0\x80\"}]}"),
         R"(invalid UTF-8)"},
        {"truncated UTF-8 sequence", scene("{\"objects\": [{\"name\": \"\xE2\x82\"}]}"), R"(invalid UTF-8)"},
        {"string over the limit", scene("{\"objects\": [{\"name\": \"" + std::string(1100000, 'a') + "\"}]}"),
         R"(:1:23: /objects/0/name: malformed JSON: string longer than the limit of 1 MiB)"},
        {"escaped string over the limit",
         scene("{\"objects\": [{\"name\": \"" + Repeat("\\n", 1100000) + "\"}]}"),
         R"(string longer than the limit)"},
        {"nesting past the depth limit",
         scene("{\"objects\": " + std::string(300, '[') + std::string(300, ']') + "}"),
         R"(values nested too deeply)"},
        {"duplicate key in a large object", scene([] {
             std::string s = "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"TestFields\"";
             for (int i = 0; i < 100; ++i) {
                 s += ",\n \"k" + std::to_string(i) + "\": 1";
             }
             return s + ",\n \"k42\": 2}]}]}";
         }()),
         R"(Level\.scene\.json:102:2: /objects/0/components/0: malformed JSON: duplicate key)"},
        {"2^63 as a float in a 64-bit field",
         scene(R"({"objects": [{"components": [{"type": "TestFields", "_mode": 9223372036854775808.0}]}]})"),
         R"(/objects/0/components/0/_mode: 9\.22337\d*e\+18 is out of range for this integer)"},
        {"-2^63 minus a step as a float",
         scene(R"({"objects": [{"components": [{"type": "TestFields", "_mode": -9.3e18}]}]})"),
         R"(/_mode: -9\.3e\+18 is out of range)"},
        {"2^63 as an integer",
         scene(R"({"objects": [{"components": [{"type": "TestFields", "_mode": 9223372036854775808}]}]})"),
         R"(/_mode: 9223372036854775808 is out of range)"},
        {"a 1 MB type name is not echoed whole",
         scene("{\"objects\": [{\"components\": [{\"type\": \"" + std::string(1000000, 'T') + "\"}]}]}"),
         R"(/objects/0/components/0/type: unknown component type 'T{100,400}\.\.\. \(\d+ bytes\)$)"},
        {"a scale far past any level's",
         scene("{\"objects\": [\n {\"name\": \"Rock\", \"transform\": {\"scale\": [1e15, 1e15, 1e15]}}]}"),
         R"(Level\.scene\.json:2:\d+: /objects/0/transform/scale: scale \(1e\+15, 1e\+15, 1e\+15\) is beyond the limit of 10000 on an axis)"},
        {"a position far out of the world",
         scene(R"({"objects": [{"transform": {"position": [0, 0, -3e9]}}]})"),
         R"(/objects/0/transform/position: position \(0, 0, -3e\+09\) is beyond the limit of 100000)"},
        {"a path point at 1e30",
         scene(
             R"({"objects": [{"components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 1e30]]}]}]})"),
         R"(/objects/0/components/0/_points/1/2: 1e\+30 is outside the range)"},
        {"mesh collider index past its vertices",
         scene("{\"objects\": [{\"name\": \"Ramp\", \"components\": [\n {\"type\": \"MeshCollider\", "
               "\"_vertices\": "
               "[[0,0,0],[1,0,0],[0,0,1]], \"_indices\": [0, 1, 3]}]}]}"),
         R"(Level\.scene\.json:\d+:\d+: /objects/0/components/0/_indices/2: 'Ramp': MeshCollider: index 3 is past the 3 vertices)"},
        {"mesh collider indices not whole triangles",
         scene(
             R"({"objects": [{"components": [{"type": "MeshCollider", "_vertices": [[0,0,0],[1,0,0],[0,0,1]], "_indices": [0, 1]}]}]})"),
         R"(/objects/0/components/0/_indices: .*2 indices is not a whole number of triangles)"},
        {"asset symlinked to a file outside the folder",
         [&](const std::string& assets, const std::string& out) {
             // The target is well formed and of the type the field wants, so the link is the one
             // thing left to refuse.
             write(out + "/Van.asset.json", R"({"type": "TestVehicleSO", "_displayName": "stolen"})");
             fs::create_directories(assets + "/data");
             fs::create_symlink(out + "/Van.asset.json", assets + "/data/Van.asset.json");
             scene(vehicleRef)(assets, out);
         },
         R"(/objects/0/components/0/_vehicle: .*data/Van\.asset\.json: leads outside the assets folder through a symbolic link)"},
        {"data folder symlinked outside",
         [&](const std::string& assets, const std::string& out) {
             // Here the asset is an ordinary file and one of its parent folders is the link, so
             // looking at the last path component alone would miss it.
             write(out + "/data/Van.asset.json", R"({"type": "TestVehicleSO", "_displayName": "stolen"})");
             // Creates the assets folder but not data, since making the link fails if something
             // already has that name.
             fs::create_directories(assets);
             fs::create_directory_symlink(out + "/data", assets + "/data");
             scene(vehicleRef)(assets, out);
         },
         R"(/_vehicle: .*leads outside the assets folder through a symbolic link)"},
        {"file over the size limit",
         [&](const std::string& assets, const std::string& out) {
             // The file has to exist before it can be resized, and it starts as a valid scene so
             // that its size is the fault.
             scene("{\"objects\": []}")(assets, out);
             // Sparse: the size is what counts, nothing is read.
             fs::resize_file(assets + "/scenes/Level.scene.json", AssetDatabase::MAX_FILE_BYTES + 1);
         },
         R"(Level\.scene\.json:1:1: /: the file is 33554433 bytes; content files are limited to 32 MiB)"},
        {"material with too many properties",
         [&](const std::string& assets, const std::string& out) {
             std::string m = R"({"type": "Material", "_floats": [)";
             // Names _P0 to _P299 are all different, so the count is what fails. Indices 0 to 255
             // fill the allowed 256, and the error lands on index 256.
             for (int i = 0; i < 300; ++i) {
                 m += (i ? "," : "") + std::string("{\"name\": \"_P") + std::to_string(i) +
                      "\", \"value\": 1}";
             }
             write(assets + "/materials/Many.asset.json", m + "]}");
             scene(
                 R"({"objects": [{"components": [{"type": "MeshRenderer", "_materials": [{"asset": "materials/Many"}]}]}]})")(
                 assets, out);
         },
         R"(Many\.asset\.json:1:\d+: /_floats/256: a material has at most 256 properties)"},
        {"material property set twice in a long list",
         [&](const std::string& assets, const std::string& out) {
             std::string m = R"({"type": "Material", "_floats": [)";
             // Two hundred entries stay under the limit of 256, so the repeat is what gets
             // reported. Index 150 is the first one, as 150 % 150 gives _P0 again.
             for (int i = 0; i < 200; ++i) {
                 m += (i ? "," : "") + std::string("{\"name\": \"_P") + std::to_string(i % 150) +
                      "\", \"value\": 1}";
             }
             write(assets + "/materials/Twice.asset.json", m + "]}");
             scene(
                 R"({"objects": [{"components": [{"type": "MeshRenderer", "_materials": [{"asset": "materials/Twice"}]}]}]})")(
                 assets, out);
         },
         R"(Twice\.asset\.json:1:\d+: /_floats/150/name: property '_P0' is set twice)"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Links and oversized files left by the previous case would change the next one. Removing
        // a tree deletes the links in it without following them, and the outside folder is emptied
        // separately.
        fs::remove_all(Root());
        fs::remove_all(outside.Path());
        fs::create_directories(outside.Path());
        // The build list was deleted with the rest of the folder, and the scene is loaded by its
        // index in that list.
        dir.Write("assets/build.json", R"({"scenes": ["scenes/Level.scene.json"]})");
        c.setup(Root(), outside.Path());
        // The same world runs all the cases, so assets it holds from the previous one are dropped
        // before loading.
        world->Assets().Clear();
        // The list itself must load, which leaves the scene or something it refers to as the cause
        // of the failure below.
        ASSERT_TRUE(world->LoadBuildList());
        EXPECT_FALSE(world->LoadSceneImmediate(0));
        const std::string& error = world->LastLoadError();
        EXPECT_TRUE(std::regex_search(error, std::regex(c.expected))) << Excerpt(error, 600);
        // Several inputs are around a megabyte long; an error that echoed one whole would fail
        // here even if its wording matched.
        EXPECT_LT(error.size(), 1500u) << "a message stays readable";
    }
}

// The counterpart of the link cases above: what matters is where a link leads, not that there is
// one. The asset is asked for through data/alias and found in data/real.
TEST_F(HostileContentTest, LinksThatStayInsideTheFolderStillWork) {
    dir.Write("assets/data/real/Van.asset.json", R"({"type": "TestVehicleSO", "_displayName": "Van"})");
    fs::create_directory_symlink(Root() + "/data/real", Root() + "/data/alias");
    std::string error;
    EXPECT_NE(world->Assets().LoadAsset("data/alias/Van", error), nullptr) << error;
}

TEST_F(HostileContentTest, AnUnreadableSubFolderIsReportedAndTheRestListed) {
    dir.Write("assets/scenes/Level.scene.json", R"({"objects": []})");
    dir.Write("assets/locked/Secret.asset.json", "{}");
    fs::permissions(Root() + "/locked", fs::perms::none);
    // Root reads any folder: list it as an ordinary user, in a child process.
    int fds[2];
    // The pipe carries the child's listing back, since memory written after the fork is not shared
    // with the parent.
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The group is changed first, because once the user id is given up the process may no
        // longer change its group. A failure exits with 3, which the parent's check for status 0
        // turns into a test failure.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        AssetDatabase db(Root());
        std::vector<std::string> problems;
        std::string out;
        for (auto& f : db.ListFiles(&problems)) {
            out += "file " + f + "\n";
        }
        for (auto& p : problems) {
            out += "problem " + p + "\n";
        }
        (void)!write(fds[1], out.data(), out.size());
        // Leaves without running destructors or exit handlers, so the child neither cleans up
        // objects that the parent still uses nor goes on running tests.
        _exit(0);
    }
    // Without this the parent would itself hold a write end open, and the read loop would never
    // see the end of the data.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Drains the pipe before waiting for the child. In the other order a listing larger than the
    // pipe's buffer would block the child in write while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Restored ahead of the assertions, because a failed ASSERT returns at once and would leave a
    // folder that an ordinary user cannot list or empty.
    fs::permissions(Root() + "/locked", fs::perms::owner_all);
    // An exception escaping the listing would end the child by a signal, and WIFEXITED is false
    // for that.
    ASSERT_TRUE(WIFEXITED(status)) << "the listing must not abort";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("file scenes/Level.scene.json"), std::string::npos) << out;
    EXPECT_NE(out.find("problem " + Root() + "/locked: cannot read the folder: Permission denied"),
              std::string::npos)
        << out;
    // The locked folder is named as a problem, but nothing inside it may show up.
    EXPECT_EQ(out.find("Secret"), std::string::npos) << out;
}

} // namespace
