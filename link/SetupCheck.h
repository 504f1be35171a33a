#pragma once
// Whether the instrument still holds the program's setup, asked without the window: the result
// mode, then the function where the program chose one. A reply that differs means it came
// back at its defaults, and it is set up again; no reply, or a query held at the gate, leaves
// the check due. With the setup held but a reading of the other comparator form come, the
// comparator is sent again, once. The window asks each query of the instrument; the exchange's
// exhaustive check asks them of its model of it, both through the timers' order (TTickOrder).
#include <utility>

#include "link/SetupWatch.h"
#include "platform/core/Types.h"

// What the setup check found.
enum class TSetupFound : unsigned char { NoAnswer, Kept, SetUpAgain };

class TSetupCheck {
public:
    enum class TDo : unsigned char {
        Ask,            // Query goes out, if the gate lets it now, and its reply is read: Answered
        SendComparator, // the comparator goes out again; the setup holds
        SetUpAgain,     // the instrument is set up again
        Over,           // Found says what the check found
    };
    struct TStep {
        TDo Do = TDo::Over;
        AnsiString Query;
        TSetupFound Found = TSetupFound::NoAnswer;
    };

    // ExpectedFunction: the function's read-back as the program chose it; empty: not asked
    // (the instrument chooses it).
    explicit TSetupCheck(AnsiString ExpectedFunction) : FFunction(std::move(ExpectedFunction)) {}

    TStep Start(TSetupWatch& Watch) { return Next(Watch); }
    // The query asked went out (Went: the gate let it) and Reply came ("": none).
    TStep Answered(bool Went, const AnsiString& Reply, TSetupWatch& Watch);

private:
    TStep Next(TSetupWatch& Watch);

    AnsiString FFunction;
    int FAsked = 0;
};
