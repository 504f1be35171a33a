#pragma once
// The Sweep Graph tab driven as a user drives it, on the panel tests' session.
#include <functional>

#include "../panel/PanelTestSupport.h"
#include "platform/forms/TestInput.h"

class TComboBox;
class TRadioGroup;
class TVodUriz;

using TestInput::RunUntil;

// A saved sweep result's records (Text): each measured one holds |Z| of the simulated part at its
// point's frequency. Gives the records and how many were measured.
struct TSweepRecords {
    int Records = 0;
    int Measured = 0;
};
TSweepRecords ExpectSweepRecordsOfThePart(const AnsiString& Text);

class SweepGraphPanel : public PanelSession {
protected:
    // The user's typing: the field's old text deleted (Delete: the key filters of some
    // fields drop Backspace), the new one typed, then Tab.
    void Enter(TVodUriz* field, const AnsiString& text, bool leave = true);
    void Choose(TComboBox* box, int item);
    void Pick(TRadioGroup* group, int item);
    // Sweep Parameter, the fields as given, Ok.
    void SetUpSweep(int type, const AnsiString& start, const AnsiString& end, const AnsiString& points, int function = 0,
        int mon1 = 0, int mon2 = 0);
};
