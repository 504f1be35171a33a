// The Qt Charts side of TCustomChart: the scene kept in sync with the series and axes,
// the window that shows it, and drawing into bitmaps.
#include <QGraphicsLayout>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QPaintEvent>
#include <cmath>

#include "platform/chart/AxisTicks.h"
#include "platform/chart/ChartImpl_p.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/graphics/Bitmap.h"

using namespace zvqt;
using namespace zvforms;

namespace {

// Keeps one Qt chart per control in step with the control's series and axes, and draws it to a
// window or a bitmap from the same scene. Sync pulls the state across: it compares revisions,
// copies what differs, and ends in ApplyTicks, which chooses ticks and margins again only when
// CurrentTickLayout differs from the last one used. A window paint, Repaint and Render all go
// through Sync first. Because the window and Render share the chart's geometry, Render puts it
// back afterwards.
QColor Rgb(TColor c) { return ToQColor(c == clNone ? clWhite : c); }

// Room around the plot and its labels; a label at the plot's end gets more when it needs it.
const QMargins ChartMargins(4, 4, 12, 4);
// Pixels kept free between a label and the chart's edge.
constexpr double LabelSpare = 3;

// Sets the label font as well as the colours, and LayTicksOut measures labels with that font, so
// this has to run before the ticks are chosen.
void StyleAxis(QAbstractAxis* a, const TCustomAxisPanel* p)
{
    const QColor fg = Rgb(p->AxisColor());
    a->setLinePenColor(fg);
    a->setLabelsColor(fg);
    QColor grid = fg;
    grid.setAlpha(90);
    a->setGridLineColor(grid);
    QColor minor = fg;
    minor.setAlpha(40);
    a->setMinorGridLineColor(minor);
    QFont f = a->labelsFont();
    f.setPointSize(8);
    a->setLabelsFont(f);
}

// A range Qt can draw: low below high.
void Drawable(double& Lo, double& Hi, bool Log)
{
    // The negated tests also catch NaN. A range of 0 to 100 becomes 10 to 100, -5 to -1 becomes 1
    // to 10, and 5 to 5 becomes 5 to 50, so log10 of both ends is finite and the ends differ.
    if (Log) {
        if (!(Lo > 0))
            Lo = Hi > 0 ? Hi / 10 : 1;
        if (!(Hi > Lo))
            Hi = Lo * 10;
    } else if (!(Hi > Lo)) {
        Hi = Lo + 1;
    }
}

// The chart's window: shows the scene, copying the chart's state in first.
class ChartWidget : public NativeWidget<QGraphicsView> {
public:
    ChartWidget(TCustomChart* c, QWidget* parent) : NativeWidget<QGraphicsView>(c, parent), chart(c)
    {
        // The view does not own the scene; it belongs to the ChartImpl and outlives the window.
        setScene(&zvchart::ChartImplOf(c)->scene);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setRenderHint(QPainter::Antialiasing);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (ctl)
            zvchart::ChartImplOf(chart)->Sync();
        NativeWidget<QGraphicsView>::paintEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QGraphicsView::resizeEvent(e);
        if (ctl) {
            // The geometry goes first because ApplyTicks works from the chart's current size. The
            // scene rectangle then matches the window, so one scene unit is one pixel and nothing
            // scrolls.
            zvchart::ChartImplOf(chart)->chart->setGeometry(0, 0, width(), height());
            zvchart::ChartImplOf(chart)->ApplyTicks();
            setSceneRect(0, 0, width(), height());
        }
    }

private:
    TCustomChart* chart;
};

} // namespace

// Builds an empty chart with default axis ranges; the first Sync fills it in, since revision
// starts at a value the control's counter does not start at.
TCustomChart::ChartImpl::ChartImpl(TCustomChart* o) : owner(o)
{
    chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(ChartMargins);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    scene.addItem(chart);
    left = new QCategoryAxis();
    right = new QCategoryAxis();
    bottom = new QCategoryAxis();
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(right, Qt::AlignRight);
    chart->addAxis(bottom, Qt::AlignBottom);
    // A category's label normally sits in the middle of its span; here it must stand at the
    // category's end value, where the tick is.
    for (QCategoryAxis* a : {left, right, bottom})
        a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
}

void TCustomChart::ChartImpl::Sync()
{
    const TCustomChart* c = owner;
    if (revision == c->ChartRevision())
        return;
    revision = c->ChartRevision();

    chart->setBackgroundBrush(Rgb(c->BackColor()));
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitle(ToQString(c->Title()));
    chart->setTitleBrush(Rgb(c->AxisColor()));
    QFont tf = chart->titleFont();
    tf.setPointSize(11);
    tf.setBold(true);
    chart->setTitleFont(tf);
    chart->legend()->setVisible(c->LegendVisible());

    const bool log = c->BottomAxis()->Logarithmic();

    // Series are only ever appended, so index i means the same series here and in the control. A
    // new one starts on the left axis, and its ~0u revision forces the copy below.
    while (series.size() < static_cast<size_t>(c->SeriesCount())) {
        auto* s = new QLineSeries();
        chart->addSeries(s);
        s->attachAxis(bottom);
        s->attachAxis(left);
        series.push_back(s);
        seriesRevision.push_back(~0u);
        seriesLog.push_back(false);
    }

    for (size_t i = 0; i < series.size(); ++i) {
        const TLineSeries* m = c->LineSeries(static_cast<int>(i));
        QLineSeries* s = series[i];
        // A new point in one series leaves the others uncopied. The logarithmic flag is compared
        // too, because switching it changes the x values sent to Qt without touching the series'
        // own revision.
        if (seriesRevision[i] != m->Revision() || seriesLog[i] != log) {
            QList<QPointF> pts;
            pts.reserve(m->Count());
            for (int k = 0; k < m->Count(); ++k) {
                const double x = m->XValue(k), y = m->YValue(k);
                // Points that cannot be placed are left out, so an index in the Qt series may
                // differ from the control's. With a logarithmic axis x = 1000 is stored as 3, and
                // x = 0 is dropped.
                if (std::isfinite(x) && std::isfinite(y) && (!log || x > 0))
                    pts.append(QPointF(log ? std::log10(x) : x, y));
            }
            // Swaps all points in one step, so Qt updates once and not for each point.
            s->replace(pts);
            QPen pen(Rgb(m->SeriesColor()));
            pen.setWidth(m->LineWidth());
            s->setPen(pen);
            s->setPointsVisible(m->Pointer());
            s->setName(ToQString(m->Title()));
            const bool onRight = m->VertAxis() == aRightAxis;
            // A series is attached to exactly one vertical axis; it is moved only when it is still
            // on the wrong one.
            if (s->attachedAxes().contains(onRight ? left : right)) {
                s->detachAxis(onRight ? left : right);
                s->attachAxis(onRight ? right : left);
            }
            s->setVisible(m->Active());
            seriesRevision[i] = m->Revision();
            seriesLog[i] = log;
        }
    }

    const std::pair<QCategoryAxis*, TCustomChartAxis*> axes[] = {
        {left, c->LeftAxis()}, {right, c->RightAxis()}, {bottom, c->BottomAxis()}};
    for (const auto& [q, a] : axes) {
        double lo = a->Minimum(), hi = a->Maximum();
        // Only the bottom axis is drawn logarithmically; the flag of a vertical axis is not
        // consulted. A bottom range of 1 to 1000 reaches Qt as 0 to 3.
        const bool isLog = a == c->BottomAxis() && log;
        Drawable(lo, hi, isLog);
        if (isLog)
            q->setRange(std::log10(lo), std::log10(hi));
        else
            q->setRange(lo, hi);
        q->setVisible(a->Visible());
        q->setReverse(a->Inverted());
        StyleAxis(q, c);
    }
    // Comes last, since the tick layout is read back from the Qt chart and needs the title,
    // legend, ranges and fonts set above.
    ApplyTicks();
}

TCustomChart::ChartImpl::TickLayout TCustomChart::ChartImpl::CurrentTickLayout() const
{
    // Kept beside the range because the range alone is ambiguous: a linear 0 to 3 and a
    // logarithmic 1 to 1000 are both 0 to 3 in Qt, yet need different labels.
    const bool log = owner->BottomAxis()->Logarithmic();
    auto axis = [](const QCategoryAxis* q, bool isLog) {
        return TickLayout::Axis{q->min(), q->max(), isLog, q->isVisible(), q->isReverse(), q->labelsFont()};
    };
    QStringList legend;
    if (chart->legend()->isVisible())
        for (const QLineSeries* s : series)
            if (s->isVisible())
                legend << s->name();
    return TickLayout{chart->size(), chart->title(), legend, axis(left, false), axis(right, false), axis(bottom, log)};
}

void TCustomChart::ChartImpl::ApplyTicks()
{
    TickLayout now = CurrentTickLayout();
    // An empty laidOut compares unequal, so the first call lays out. The margins are not part of
    // the comparison, so those LayTicksOut sets do not cause another round.
    if (laidOut != now) {
        LayTicksOut();
        laidOut = std::move(now);
    }
    // New labels change the axes' sizes: the chart is laid out for them before it is drawn,
    // as no event may come between. Nothing to do when nothing changed.
    chart->layout()->activate();
}

void TCustomChart::ChartImpl::LayTicksOut()
{
    const TCustomChart* c = owner;
    const bool log = c->BottomAxis()->Logarithmic();
    const QRectF area(QPointF(0, 0), chart->size());
    QMargins margins = ChartMargins;
    // The plot's size depends on the labels of the vertical axes, and the room the labels
    // at the plot's ends need on the plot's size: choose until both settle.
    for (int pass = 0; pass < 4; ++pass) {
        if (chart->margins() != margins)
            chart->setMargins(margins);
        // Brings plotArea up to date with the margins and labels of the previous pass.
        chart->layout()->activate();
        const QRectF plot = chart->plotArea();
        QMargins need = ChartMargins;
        const std::pair<QCategoryAxis*, TCustomChartAxis*> axes[] = {
            {left, c->LeftAxis()}, {right, c->RightAxis()}, {bottom, c->BottomAxis()}};
        for (const auto& [q, a] : axes) {
            const bool horizontal = q == bottom, isLog = horizontal && log;
            double lo = a->Minimum(), hi = a->Maximum();
            Drawable(lo, hi, isLog);
            const QFontMetrics fm(q->labelsFont());
            // A label's extent along its axis: its width on the bottom axis, its height on a
            // vertical one.
            auto length = [&](const AnsiString& text) {
                return horizontal ? fm.horizontalAdvance(ToQString(text)) : fm.height();
            };
            const TAxisTicks t = ChooseAxisTicks(lo, hi, isLog, static_cast<int>(horizontal ? plot.width() : plot.height()),
                length);
            QStringList labels;
            for (const AnsiString& l : t.Labels)
                labels << ToQString(l);
            // Qt treats each appended value as the upper end of a category that begins where the
            // previous one ended. The old categories therefore go first, then the start is set,
            // then the ticks are added in order.
            if (labels != q->categoriesLabels() || q->startValue() != q->min()) {
                for (const QString& l : q->categoriesLabels())
                    q->remove(l);
                q->setStartValue(q->min());
                for (size_t i = 0; i < t.Values.size(); ++i)
                    q->append(labels[static_cast<int>(i)], isLog ? std::log10(t.Values[i]) : t.Values[i]);
            }
            // A hidden axis still gets its categories but claims no margin.
            if (!a->Visible())
                continue;
            // A label is centred on its tick: at the plot's end it reaches past it by half its
            // length, and the chart keeps that room inside its edges, so no label is cut.
            const double from = isLog ? std::log10(lo) : lo, to = isLog ? std::log10(hi) : hi;
            for (size_t i = 0; i < t.Values.size(); ++i) {
                // The tick's position as a fraction of the range: 100 on a logarithmic 1 to 1000
                // is 2/3, or 1/3 when inverted.
                double at = ((isLog ? std::log10(t.Values[i]) : t.Values[i]) - from) / (to - from);
                if (a->Inverted())
                    at = 1 - at;
                const double half = length(t.Labels[i]) / 2.0 + LabelSpare;
                if (horizontal) {
                    const double x = plot.left() + at * plot.width();
                    // The overshoot is added to the margin now in force. With a chart 400 wide, a
                    // right margin of 12 and a 40-pixel label at x = 388, half is 23 and the
                    // overshoot 11, giving 23. In the next pass x = 377, the overshoot is 0 and
                    // the margin stays 23.
                    need.setLeft(std::max(need.left(), margins.left() + static_cast<int>(std::ceil(half - x))));
                    need.setRight(std::max(need.right(), margins.right() + static_cast<int>(std::ceil(x + half - area.right()))));
                } else {
                    // Pixel y grows downwards, so fraction 0 is at the plot's bottom.
                    const double y = plot.bottom() - at * plot.height();
                    need.setTop(std::max(need.top(), margins.top() + static_cast<int>(std::ceil(half - y))));
                    need.setBottom(std::max(need.bottom(), margins.bottom() + static_cast<int>(std::ceil(y + half - area.bottom()))));
                }
            }
        }
        if (need == margins)
            break;
        margins = need;
    }
}

void TCustomChart::ChartImpl::Render(QPainter* Painter, const QRectF& Target)
{
    Sync();
    // Lays the chart out for the target and then for its former size again, as a window may be
    // showing it. When both sizes are equal, neither call chooses ticks anew.
    const QRectF old = chart->geometry();
    chart->setGeometry(QRectF(0, 0, Target.width(), Target.height()));
    ApplyTicks();
    scene.render(Painter, Target, QRectF(0, 0, Target.width(), Target.height()));
    chart->setGeometry(old);
    ApplyTicks();
}

// ---------------------------------------------------------------- TCustomChart

TCustomChart::TCustomChart(TComponent* AOwner) : TCustomAxisPanel(AOwner), FChart(std::make_unique<ChartImpl>(this))
{
    FColor = clBlack;
}

TCustomChart::~TCustomChart()
{
    // The window must go while FChart still exists, because it shows FChart's scene; members are
    // destroyed only after this body.
    DestroyHandle();
}

void TCustomChart::CreateWidget()
{
    QWidget* parent = FParent ? ImplOf(FParent)->widget.data() : nullptr;
    auto* w = new ChartWidget(this, parent);
    FImpl->widget = w;
    FImpl->native = true;
}

void TCustomChart::BoundsChanged()
{
    // Done with or without a window, so a chart that is never shown still has the right size.
    FChart->chart->setGeometry(0, 0, Width(), Height());
    FChart->ApplyTicks();
    TWinControl::BoundsChanged();
}

void TCustomChart::Invalidate()
{
    // A graphics view draws on its viewport, so that is the widget to update; the paint itself
    // comes later from the event loop.
    if (HandleAllocated())
        static_cast<QGraphicsView*>(FImpl->widget.data())->viewport()->update();
}

void TCustomChart::Repaint()
{
    // Copies the state even when no window is visible, then paints at once instead of queuing.
    FChart->Sync();
    if (HandleAllocated() && FImpl->widget->isVisible())
        static_cast<QGraphicsView*>(FImpl->widget.data())->viewport()->repaint();
}

void TCustomChart::PaintTo(TCanvas* Canvas, int X, int Y)
{
    if (!Canvas || Width() <= 0 || Height() <= 0)
        return;
    QImage img(Width(), Height(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed on.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        FChart->Render(&p, QRectF(0, 0, Width(), Height()));
    }
    DrawImageOn(Canvas, QRect(X, Y, img.width(), img.height()), img);
}

void TCustomChart::DrawToBitmap(TBitmap* Bitmap, int W, int H)
{
    // Width and height fall back separately, so one may be given without the other.
    if (W <= 0)
        W = Width();
    if (H <= 0)
        H = Height();
    Bitmap->SetSize(W, H);
    QImage& img = BitmapImage(Bitmap);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        FChart->Render(&p, QRectF(0, 0, W, H));
    }
    Bitmap->Changed();
}

void TCustomChart::SaveToBitmapFile(const AnsiString& FileName)
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    // Takes the chart's own size and needs no window, as Render works on the scene alone.
    DrawToBitmap(&bmp);
    bmp.SaveToFile(FileName);
}
