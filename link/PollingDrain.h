#pragma once
// Before a setting's tries while the polling runs, ordered without the window: the polling
// pauses, and whatever is still on its way to a reading asked is read first, so that it cannot
// come as the setting's read-back is awaited. The program's exchange runs it step by step, and
// so does the exhaustive check of the exchange.
#include <cstdint>

class TPollingDrain {
public:
    enum class TDo : unsigned char {
        Pause, // Ms passes; then Step
        Read,  // the port is read; then Read
        Done,
    };
    struct TStep {
        TDo Do = TDo::Done;
        std::uint64_t Ms = 0;
    };
    static constexpr int Passes = 4;
    static constexpr int ReadsWhileComing = 4;
    static constexpr std::uint64_t PauseMs = 100;

    // The next step; Awaited: the reply to the polling's reading has not come yet.
    TStep Step(bool Awaited);
    // The port was read: Came when a line came for the program.
    void Read(bool Came);

private:
    enum class TNext : unsigned char { Pass, Pause, Read, Done };
    TNext FNext = TNext::Pass;
    int FPasses = 0;
    int FReadsWhileComing = 0;
};
