#pragma once
// A chart set up as the sweep graph's: black, white axes and labels, the right axis hidden;
// a logarithmic sweep of 1 to 300 kHz, whose axis runs to 1000, with its last label at the
// plot's right end.
#include "platform/chart/Chart.h"

inline void LogarithmicSweepOf300(TCustomChart* c)
{
    c->SetTitle("Sweep Graph");
    c->SetBackColor(clBlack);
    c->SetAxisColor(clWhite);
    c->RightAxis()->SetVisible(false);
    TLineSeries* s = c->AddLineSeries();
    for (double f : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 300.0})
        s->AddXY(f, 500 + f, "", clRed);
    c->BottomAxis()->SetLogarithmic(true);
}
