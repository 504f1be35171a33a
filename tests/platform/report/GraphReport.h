#pragma once
// The report laid out as the sweep graph lays out its own: the title band and a chart of
// one series.
#include "platform/report/Report.h"

inline TReportChart* LayOutAsTheSweepGraph(TReport& Report)
{
    Report.AddLabel("Graph Report", 120, 2, 14);
    Report.AddLabel("Print Date :", 200, 10, 10);
    Report.AddPrintDate(225, 10, 10);
    TReportChart* chart = Report.AddChart(22);
    TReportInnerChart* c = chart->Chart();
    c->SetTitle("Sweep Graph");
    TLineSeries* s = c->AddLineSeries();
    s->SetLineWidth(3);
    for (int i = 1; i <= 100; ++i)
        s->AddXY(i * 2, 500 + 400 * ((i % 20) - 10) / 10.0, "", clBlue);
    return chart;
}
