#pragma once
// Running a checked build's probe program and reading what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProbeRun {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs Command through the shell.
inline ProbeRun RunProbeCommand(const std::string& Command)
{
    ProbeRun run;
    FILE* pipe = popen((Command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// How often What stands in Text.
inline int CountIn(const std::string& Text, const std::string& What)
{
    int n = 0;
    for (auto at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1))
        ++n;
    return n;
}
