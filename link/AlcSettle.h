#pragma once
// Under ALC the instrument settles its level over the first readings of a run: the run's first
// step is triggered again, twice, before a reading of it counts. Kept without the window, which
// sends the TRIG again as it sends any step's.
struct TAlcSettle {
    static constexpr int Retriggers = 2;

    // A run starts; under ALC its first readings settle the level.
    void RunStarts(bool AlcOn)
    {
        if (AlcOn)
            FDone = 0;
    }
    // A reading taken now only settles the level: it is no step's result.
    bool Settling(bool AlcOn) const { return AlcOn && FDone < Retriggers; }
    // A usable reading of the main values came (RunGoesOn: the run was not terminated
    // meanwhile): true when the step is to be triggered again rather than go on.
    bool TriggerAgain(bool AlcOn, bool MainReading, bool RunGoesOn)
    {
        if (!MainReading || !RunGoesOn || !Settling(AlcOn))
            return false;
        ++FDone;
        return true;
    }

private:
    int FDone = 0;
};
