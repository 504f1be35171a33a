#pragma once
// What the fuzz targets share: a headless application made once, a private prefix folder,
// dialogs answered without showing, and the input as a file when the parser reads files.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/core/Types.h"
#include "platform/forms/Application.h"
#include "platform/forms/ModalScript.h"

namespace Fuzz {

inline void EnsureApplication()
{
    if (Application)
        return;
    static int argc = 1;
    static char name[] = "zorvane_fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static const std::string prefix = "/tmp/zorvane-fuzz-" + std::to_string(::getpid());
    setenv("ZORVANE_PREFIX", prefix.c_str(), 1);
    CreateApplication(argc, argv);
    // Boxes a hostile file raises are answered, never shown.
    ModalScript::SetStrict(true);
}

inline std::string Bytes(const std::uint8_t* Data, size_t Size) { return std::string(reinterpret_cast<const char*>(Data), Size); }

// The input written to a file of this process with the given extension; its path.
inline AnsiString AsFile(const std::uint8_t* Data, size_t Size, const char* Extension)
{
    static const std::string dir = [] {
        const std::string d = "/tmp/zorvane-fuzz-files-" + std::to_string(::getpid());
        std::system(("mkdir -p " + d).c_str());
        return d;
    }();
    const AnsiString path = dir + "/input" + Extension;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
        static_cast<std::streamsize>(Size));
    return path;
}

// A file's bytes.
inline std::string FileBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A seed input: with ZV_FUZZ_SEEDS=<folder> a target writes its seeds there (made with the
// program's own writers) and ends instead of fuzzing.
inline void Seed(const std::string& Name, const std::string& Bytes)
{
    const std::filesystem::path dir = std::getenv("ZV_FUZZ_SEEDS");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / Name, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// A scratch file for a writer whose output becomes a seed.
inline std::string ScratchPath(const std::string& Name)
{
    return (std::filesystem::temp_directory_path() / ("zorvane-fuzz-" + std::to_string(::getpid()) + "-" + Name)).string();
}

// The workbook Xlsx converted to .xls in folder Dir by the spreadsheet program run headless and
// by gnumeric's ssconvert as GnumericType (into Gnumeric.xls), where they are installed.
inline void ConvertToXls(const std::filesystem::path& Dir, const std::string& Xlsx, const std::string& GnumericType,
                         const std::string& Gnumeric)
{
    if (std::system("command -v soffice >/dev/null") == 0)
        std::system(("soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                     " --headless --convert-to xls --outdir " + Dir.string() + " " + Xlsx + " >/dev/null 2>&1")
                        .c_str());
    if (std::system("command -v ssconvert >/dev/null") == 0)
        std::system(("ssconvert -T " + GnumericType + " " + Xlsx + " " + (Dir / (Gnumeric + ".xls")).string() +
                     " >/dev/null 2>&1")
                        .c_str());
}

// Every file of folder Dir with the Extension a seed.
inline void SeedFilesOf(const std::filesystem::path& Dir, const char* Extension)
{
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(Dir))
        if (e.path().extension() == Extension)
            Seed(e.path().filename().string(), FileBytes(e.path().string()));
}

// For LLVMFuzzerInitialize: runs Write and ends when seeds were asked for.
inline int WriteSeedsIfAsked(const std::function<void()>& Write)
{
    if (!std::getenv("ZV_FUZZ_SEEDS"))
        return 0;
    Write();
    std::exit(0);
}

} // namespace Fuzz

