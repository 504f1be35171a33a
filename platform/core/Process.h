#pragma once
// Other programs run to their end, as the platform's automation servers are used: started,
// waited for within a bound, and never left running behind.
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

struct TProcessRun {
    // False when the program could not be started; Output then says why.
    bool Started = false;
    // True when it was still running at the end of the time allowed and was ended.
    bool TimedOut = false;
    // Its exit code; -1 when it did not exit by itself.
    int ExitCode = -1;
    // What it wrote to its standard output and error (the last 64 kB of it).
    AnsiString Output;
};

// Runs Program (a path) with Args, its input empty, and waits for its end, at most TimeoutMs of
// program time (the platform clock); its output is read as it comes. Every process it starts
// belongs to it, one that left for a session of its own too: when it ends, or its time is up,
// whatever of them still runs is ended. When this program ends first (killed too), the program's
// process group is ended with it. They carry Tag (one made up when empty) in their environment,
// so that EndTaggedProcesses finds those that left the group even after this program was killed.
TProcessRun RunProcess(const AnsiString& Program, const std::vector<AnsiString>& Args, std::uint64_t TimeoutMs,
                       const AnsiString& Tag = "");

// Ends every process of this user that carries Tag from a RunProcess.
void EndTaggedProcesses(const AnsiString& Tag);

// The path of the program Name as the shell finds it on PATH; "" when there is none.
AnsiString FindProgram(const AnsiString& Name);
