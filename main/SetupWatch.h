#pragma once
// Whether the instrument may have been switched off and on since its setup was last known to
// stand: it answered again after a silence (an identification asked meanwhile went unanswered),
// or sent a reading of another form. Then it is asked whether it still holds the program's
// setup before the next reading. Kept without the window, so that the exchange's exhaustive
// check keeps it as the program does.
class TSetupWatch {
public:
    // Silences: as TReplyLedger::SilencesEnded counts them now. True while the check is due.
    bool CheckDue(int Silences)
    {
        if (Silences != FSeen) {
            FSeen = Silences;
            FDue = true;
        }
        return FDue;
    }
    // A reading of the form the other comparator state gives came.
    void FormChanged() { FDue = true; }
    // The instrument told whether it holds the setup, or nothing is measured under it.
    void Checked() { FDue = false; }

private:
    int FSeen = 0;
    bool FDue = false;
};
