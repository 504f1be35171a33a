#pragma once
// The display's polling paused around the program's own lines, decided without the window: a
// line other than a fetch goes out with the polling paused, after the replies a run still owes
// came in (so that no reading lands among the line's own replies), and the polling goes on
// after it as if its reply had come; unless a setting's tries paused it meanwhile: they resume
// it themselves as they end.
class TPollingPause {
public:
    // Before the line; Fetch: it asks a reading. True: the run's owed replies are taken first.
    static bool TakesRunReplies(bool Fetch) { return !Fetch; }
    // Then; Polling: the polling's timer runs. True: it pauses for the line.
    bool Pauses(bool Fetch, bool Polling)
    {
        FPaused = !Fetch && Polling;
        return FPaused;
    }
    // After the line; VerifyBusy: a setting's tries hold the polling paused. True: it goes on
    // (its timer on, ready for the next fetch).
    bool Resumes(bool VerifyBusy) const { return FPaused && !VerifyBusy; }

    // A setting's tries that paused the polling (Armed) ended, however they ended; VerifyBusy:
    // nothing resumed it meanwhile (going off line clears it). True: it goes on.
    static bool ResumesAfterTries(bool Armed, bool VerifyBusy) { return Armed && VerifyBusy; }

private:
    bool FPaused = false;
};
