#pragma once
// Whether the instrument may no longer hold the program's setup since it was last known to:
// it answered again after a silence, it was asked something after a time in which nothing
// was asked of it (both as the ledger counts them, TReplyLedger::MayHaveRestarted), or a
// reading came of the form the other comparator state gives. Then it is asked whether it
// still holds the setup before the next reading, whatever way led to that reading. Kept
// without the window, so that the exchange's exhaustive check keeps it as the program does.
class TSetupWatch {
public:
    // Restarts: as TReplyLedger::MayHaveRestarted counts them now. True while the check is due.
    bool CheckDue(int Restarts)
    {
        if (Restarts != FSeen) {
            FSeen = Restarts;
            FDue = true;
        }
        return FDue;
    }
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
