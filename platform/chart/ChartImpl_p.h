#pragma once
// Private to the platform layer: the Qt Charts side of a chart. The scene and its chart
// exist without a window, so a chart can be drawn into a bitmap or a printed page.
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <optional>
#include <vector>

#include "platform/chart/Chart.h"

struct TCustomChart::ChartImpl {
    explicit ChartImpl(TCustomChart* o);
    TCustomChart* owner;
    QGraphicsScene scene;
    QChart* chart = nullptr;              // owned by the scene
    std::vector<QLineSeries*> series;     // owned by the chart
    std::vector<unsigned> seriesRevision; // of the data copied into each
    std::vector<bool> seriesLog;          // copied for a logarithmic bottom axis (x as log10 x)
    // The axes show the ticks the chart chooses (AxisTicks.h) as labelled categories; a
    // logarithmic bottom axis runs over log10 of the values.
    QCategoryAxis* left = nullptr;
    QCategoryAxis* right = nullptr;
    QCategoryAxis* bottom = nullptr;
    unsigned revision = ~0u;
    // What the ticks and the room kept for their labels depend on. Laying them out takes
    // several passes of Qt's layout, so it is done again only when one of these changes,
    // not on every paint or new reading.
    struct TickLayout {
        struct Axis {
            double Min, Max; // as Qt draws it (log10 on a logarithmic axis)
            bool Logarithmic, Visible, Reverse;
            QFont Font;
            bool operator==(const Axis&) const = default;
        };
        QSizeF Size;
        QString Title;
        QStringList Legend; // the names it shows; empty when hidden
        Axis Left, Right, Bottom;
        bool operator==(const TickLayout&) const = default;
    };
    std::optional<TickLayout> laidOut; // what the ticks in place were chosen for
    // Copies what has changed of the chart into the Qt chart.
    void Sync();
    // Chooses each axis's ticks for the length it has now in the laid-out chart, unless
    // nothing they depend on has changed since they were last chosen.
    void ApplyTicks();
    // Read from the Qt chart, so that ticks chosen before the axes were copied in (a resize
    // before the first paint) are chosen again once they are.
    TickLayout CurrentTickLayout() const;
    // Chooses the ticks and the chart's margins, in as many passes of Qt's layout as they take.
    void LayTicksOut();
    // Draws the chart into Target (chart at Target's size).
    void Render(QPainter* Painter, const QRectF& Target);
};

namespace zvchart {
struct Access {
    static TCustomChart::ChartImpl* Of(const TCustomChart* c) { return c->ChartImplPtr(); }
};
inline TCustomChart::ChartImpl* ChartImplOf(const TCustomChart* c) { return Access::Of(c); }
} // namespace zvchart
