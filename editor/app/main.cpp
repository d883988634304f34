// clearway-edit [SCENE] [--assets DIR] [--size WxH] [--orbit] [--select NAME] [--vehicle NAME] [--play]
//               [--screenshot FILE --frames N]
// clearway-edit --check SCENE TEXTFILE [ASSETS]
// The level editor (docs/editor.md). SCENE is a build-list name ("Level2") or a path under the
// assets folder ("scenes/Level2"); a scene that does not exist yet opens empty and is created on save.

#include "app/EditorApp.h"

#include <fmt/core.h>

#include <string>
#include <unistd.h>

// Settles the mode from the first argument, because the check form takes plain positions and no
// options. Otherwise the arguments fill one EditorOptions, which the app is built from before Run
// gives the exit code. Bad usage ends with 2 before a window opens.
int main(int argc, char** argv) {
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--check") {
        if (argc != 4 && argc != 5) {
            fmt::print(stderr, "usage: clearway-edit --check SCENE TEXTFILE [ASSETS]\n");
            return 2;
        }
        // The assets folder comes last on the command line but is the first parameter here.
        return edit::CheckSceneText(argc == 5 ? argv[4] : "assets", argv[2], argv[3]);
    }
    edit::EditorOptions options;
    char self[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. If it
    // fails, the name the program was started by stands in.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    options.self = n > 0 ? std::string(self, static_cast<size_t>(n)) : argv[0];
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop's own step then passes it and it is not read as a
        // scene or option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fmt::print(stderr, "clearway-edit: {} needs a value\n", a);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            fmt::print("usage: clearway-edit [SCENE] [--assets DIR] [--size WxH] [--orbit] [--select NAME]\n"
                       "                     [--vehicle NAME] [--play] [--screenshot FILE --frames N]\n"
                       "       clearway-edit --check SCENE TEXTFILE [ASSETS]\n");
            return 0;
        } else if (a == "--assets") {
            options.assets = value();
        } else if (a == "--size") {
            std::string v = value();
            // Both numbers must convert before the range counts: "1280x800" gives 2 conversions,
            // "1280" only 1 and is refused.
            if (std::sscanf(v.c_str(), "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 320 || options.height < 240 || options.width > 8192 ||
                options.height > 8192) {
                fmt::print(stderr,
                           "clearway-edit: --size needs WIDTHxHEIGHT (320x240 to 8192x8192), not '{}'\n", v);
                return 2;
            }
        } else if (a == "--screenshot") {
            options.screenshot = value();
        } else if (a == "--frames") {
            std::string v = value();
            try {
                // stoi throws on text that is no number and on one too large for an int; -1 sends
                // both to the message below.
                options.frames = std::stoi(v);
            } catch (...) {
                options.frames = -1;
            }
            if (options.frames <= 0) {
                fmt::print(stderr, "clearway-edit: --frames needs a whole number above 0, not '{}'\n", v);
                return 2;
            }
        } else if (a == "--select") {
            options.select = value();
        } else if (a == "--vehicle") {
            options.vehicle = value();
        } else if (a == "--orbit") {
            options.orbit = true;
        } else if (a == "--play") {
            options.play = true;
        } else if (a.rfind("--", 0) == 0) {
            fmt::print(stderr, "clearway-edit: unknown option '{}' (--help lists them)\n", a);
            return 2;
        } else if (options.scene.empty()) {
            options.scene = a;
        } else {
            fmt::print(stderr, "clearway-edit: one scene at a time, not '{}' as well\n", a);
            return 2;
        }
    }
    // A count of 0 can only mean --frames was not given, since the option refuses it. The picture
    // needs a frame to be taken at, so 10 is used.
    if (!options.screenshot.empty() && options.frames == 0) {
        options.frames = 10;
    }
    edit::EditorApp app(options);
    return app.Run();
}
