/*
 * Gives a test its own folder on disk, with a random name so that tests running at once do not
 * share files, and deletes it again in the destructor.
 */
#include "support/TestWorld.h"

#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    fs::path base =
        fs::temp_directory_path() / ("clearway-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(base);
    _path = base.string();
}

TempDir::~TempDir() {
    // The error code overloads report failures without throwing, which a destructor must not do.
    std::error_code ec;
    // A test may have made the folder read-only, which would block the removal.
    fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(_path, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    fs::path p = fs::path(_path) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A file that does not exist reads as an empty string.
std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(fs::path(_path) / relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace testing_support
