#pragma once
// Temporary folders (TMPDIR) where no file can be made, and the reason the program gives for
// each: one that is not there, a file, and one the user may not write (made as root, read as a
// user: see AsAUser.h).
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/TestSupport.h"

struct TUnusableTempFolder {
    const char* Name;
    void (*Make)(const std::filesystem::path&);
    std::string (*Why)(const std::filesystem::path&);
};

inline std::vector<TUnusableTempFolder> UnusableTempFolders()
{
    using path = std::filesystem::path;
    return {
        {"missing", [](const path&) {},
         [](const path& t) { return "the temporary folder " + t.string() + " does not exist"; }},
        {"a_file", [](const path& t) { WriteBytes(t, "a file"); },
         [](const path& t) { return t.string() + " is a file, not a folder (in the temporary folder " + t.string() + ")"; }},
        {"not_ours", [](const path& t) { std::filesystem::create_directories(t); ::chmod(t.c_str(), 0555); },
         [](const path& t) { return "the temporary folder " + t.string() + " may not be written (permission denied)"; }},
    };
}
