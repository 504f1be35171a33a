/*
 * Copies the books into a scratch folder beside the first output, runs soffice once over them
 * through the shell, and copies each result to its destination. Success is judged by which results
 * can be copied out; the exit status only goes into the message.
 */
#include "tests/support/CalcConvert.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string CalcConvert(const std::vector<TCalcConversion>& Books, const std::string& Filter)
{
    if (Books.empty())
        return "";
    // Each book under a name of its own (books of one name may come from different folders),
    // converted into a folder of its own, then put where it is asked for.
    const fs::path work = Books.front().Out + ".calc";
    std::error_code ec;
    // Results left by an interrupted run would otherwise pass for new ones.
    fs::remove_all(work, ec);
    fs::create_directories(work / "out", ec);
    // Without a ':' find gives npos and substr keeps the whole filter: "csv" stays "csv", while
    // "xls:MS Excel 97" gives "xls".
    const std::string extension = Filter.substr(0, Filter.find(':'));
    std::string names;
    for (size_t i = 0; i < Books.size(); ++i) {
        const std::string name = "book" + std::to_string(i) + fs::path(Books[i].In).extension().string();
        if (!fs::copy_file(Books[i].In, work / name, fs::copy_options::overwrite_existing, ec)) {
            const std::string why = "cannot copy " + Books[i].In + ": " + ec.message();
            fs::remove_all(work, ec);
            return why;
        }
        names += " '" + name + "'";
    }
    const std::string command = "cd '" + work.string() + "' && LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" +
        work.string() + "/profile --headless --norestore --convert-to '" + Filter + "' --outdir out" + names +
        " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::string missing;
    for (size_t i = 0; i < Books.size(); ++i) {
        // soffice keeps the base name and changes the extension: book0.xls with filter "xlsx"
        // becomes out/book0.xlsx.
        const fs::path made = work / "out" / ("book" + std::to_string(i) + "." + extension);
        if (!fs::copy_file(made, Books[i].Out, fs::copy_options::overwrite_existing, ec))
            missing += " " + Books[i].In;
    }
    fs::remove_all(work, ec);
    if (missing.empty())
        return "";
    return "soffice (exit status " + std::to_string(status) + ") did not convert" + missing;
}
