#pragma once
// Whether the instrument may no longer hold the program's setup since it was last known to:
// it answered again after a silence (an identification went unanswered), the measuring
// resumes after a time in which nothing was asked of it (a polling page shown after one that
// does not poll, the TRIG key under a manual trigger, a run's Start), or a reading came of the
// form the other comparator state gives. Then it is asked whether it still holds the setup
// before the next reading. Kept without the window, so that the exchange's exhaustive check
// keeps it as the program does.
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
    // The measuring resumes after a time in which nothing was asked of the instrument: it may
    // have been switched off and on, unseen.
    void Resumed() { FDue = true; }
    // A reading of the form the other comparator state gives came. The comparator is sent
    // again once; should such readings go on, the user is told, not the instrument asked at
    // every tick.
    void FormChanged()
    {
        if (FComparatorSent)
            return;
        FDue = true;
        FComparator = true;
    }
    bool ComparatorInDoubt() const { return FComparator; }
    void ComparatorSent()
    {
        FComparatorSent = true;
        FComparator = false;
    }
    bool ComparatorSentAgain() const { return FComparatorSent; }
    // A reading of the program's own form came.
    void FormKept() { FComparatorSent = false; }
    // The instrument told whether it holds the setup, or nothing is measured under it.
    void Checked()
    {
        FDue = false;
        FComparator = false;
    }

private:
    int FSeen = 0;
    bool FDue = false;
    bool FComparator = false;
    bool FComparatorSent = false;
};
