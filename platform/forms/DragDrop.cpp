/*
 * Carries drags both ways between the class library's controls and Qt. For incoming drags,
 * RegisterDragDrop puts a handler in a shared table and installs an event filter that turns Qt's
 * enter, move, leave and drop events into calls on that handler. For outgoing ones, DoDragDrop
 * packs the data into MIME form and blocks in Qt's drag loop until the drag ends, then reports its
 * effect. While a test script is active, the same call walks the script's path against the
 * registered handler instead, without Qt's loop. On both routes a handler gets its points in
 * screen coordinates.
 */
#include "platform/forms/DragDrop.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <map>
#include <memory>

#include "platform/forms/DragDrop_p.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/TestPointer_p.h"

using namespace zvqt;
using namespace zvforms;

namespace {

// Neither pointer is owned. An entry stays until RevokeDragDrop, so the window and its handler
// must live at least that long.
std::map<TWinControl*, TDropTargetHandler*>& Targets()
{
    static std::map<TWinControl*, TDropTargetHandler*> t;
    return t;
}

TDropScript& Script()
{
    static TDropScript s;
    return s;
}

TDragData DataOf(const QMimeData* m)
{
    TDragData d;
    if (m->hasText()) {
        d.HasText = true;
        d.Text = FromQString(m->text());
    }
    if (m->hasFormat("text/rtf")) {
        d.HasRTF = true;
        d.RTF = m->data("text/rtf").toStdString();
    }
    // Only URLs that name local files become entries; a web address dragged from a browser adds
    // nothing to Files.
    for (const QUrl& u : m->urls())
        if (u.isLocalFile())
            d.Files.push_back(FromQString(u.toLocalFile()));
    for (const QString& f : m->formats())
        if (f.startsWith(QLatin1String(kAppFormatPrefix))) {
            const QByteArray b = m->data(f);
            d.AppFormats[FromQString(f)] = std::vector<Byte>(b.begin(), b.end());
        }
    return d;
}

// An action other than move or copy, such as a link, counts as no effect.
int EffectOf(Qt::DropAction a)
{
    return a == Qt::MoveAction ? DROPEFFECT_MOVE : a == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// Move wins when both bits are set: an Effect of 3 (copy and move) gives MoveAction.
Qt::DropAction ActionOf(int Effect)
{
    return Effect & DROPEFFECT_MOVE ? Qt::MoveAction : Effect & DROPEFFECT_COPY ? Qt::CopyAction : Qt::IgnoreAction;
}

// Turns the Qt drag events of one registered window into the handler's calls.
class DropFilter : public QObject {
public:
    DropFilter(TWinControl* c, QObject* parent) : QObject(parent), FControl(c) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The handler is looked up at every event instead of being stored, so after RevokeDragDrop
        // the filter, though still installed, lets the events pass.
        TDropTargetHandler* h = DropTargetOf(FControl);
        if (!h)
            return false;
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            const TShiftState s = ShiftOf(d->modifiers(), d->buttons());
            // Qt gives the position relative to the widget; handlers expect screen coordinates.
            const TPoint p = FControl->ClientToScreen(TPoint(d->position().toPoint().x(), d->position().toPoint().y()));
            // Stays the answer unless the handler's call returns another, so the default is to
            // refuse.
            int effect = DROPEFFECT_NONE;
            Guard([&] {
                effect = e->type() == QEvent::DragEnter ? h->DragEnter(DataOf(d->mimeData()), s, p) : h->DragOver(s, p);
            });
            // The action is set before accept(), which keeps it; the source then sees the effect
            // the handler chose and not the one Qt proposed.
            d->setDropAction(ActionOf(effect));
            if (effect != DROPEFFECT_NONE)
                d->accept();
            else
                d->ignore();
            return true;
        }
        case QEvent::DragLeave:
            Guard([&] { h->DragLeave(); });
            return true;
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            const TShiftState s = ShiftOf(d->modifiers(), d->buttons());
            const TPoint p = FControl->ClientToScreen(TPoint(d->position().toPoint().x(), d->position().toPoint().y()));
            int effect = DROPEFFECT_NONE;
            Guard([&] { effect = h->Drop(DataOf(d->mimeData()), s, p); });
            d->setDropAction(ActionOf(effect));
            d->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    TWinControl* FControl;
};

} // namespace

bool RegisterDragDrop(TWinControl* Window, TDropTargetHandler* Handler)
{
    if (!Window || !Handler)
        return false;
    // Accepting drops and filtering events both need a real widget, so the window is created now
    // if it does not exist yet.
    Window->HandleNeeded();
    QWidget* w = Window->HandleAllocated() ? ImplOf(Window)->widget.data() : nullptr;
    if (!w)
        return false;
    Targets()[Window] = Handler;
    w->setAcceptDrops(true);
    // The widget is the filter's parent and deletes it when it goes.
    w->installEventFilter(new DropFilter(Window, w));
    return true;
}

void RevokeDragDrop(TWinControl* Window)
{
    // Erasing comes first and works for a null or unregistered Window too, as no entry is found
    // then.
    Targets().erase(Window);
    if (Window && Window->HandleAllocated())
        if (QWidget* w = ImplOf(Window)->widget.data())
            w->setAcceptDrops(false);
}

TDropTargetHandler* DropTargetOf(TWinControl* Window)
{
    auto it = Targets().find(Window);
    return it == Targets().end() ? nullptr : it->second;
}

namespace zvforms {
void SetDropScript(const TDropScript& S) { Script() = S; }
} // namespace zvforms

namespace {

// A test's drag, as a user's would go: the pointer enters the target at the path's first
// point, moves along it and drops at its last (or is cancelled there).
int ScriptedDrag(const TDragData& Data, int AllowedEffects, const TDragStepEvent& OnStep)
{
    // The script is copied and cleared before any callback runs, so it serves one drag, and a
    // callback may set the script of the next.
    const TDropScript s = Script();
    Script() = TDropScript();
    if (OnStep)
        OnStep();
    TDropTargetHandler* h = s.target ? DropTargetOf(s.target) : nullptr;
    if (!h)
        return DROPEFFECT_NONE;
    // A script without a path is a path of one point.
    const std::vector<TPoint> path = s.path.empty() ? std::vector<TPoint>{s.point} : s.path;
    int effect = DROPEFFECT_NONE;
    bool entered = false;
    TPoint p;
    for (size_t i = 0; i < path.size(); ++i) {
        // The pointer is moved before OnStep runs, so the source's callback sees the new position.
        // With a path of three points and an accepting target, OnStep runs four times (once at the
        // start), DragEnter once and DragOver three times, the first point getting both.
        p = s.target->ClientToScreen(path[i]);
        SetTestPointer(p);
        if (OnStep)
            OnStep();
        // A target that refuses the entry hears nothing more of the drag.
        if (i == 0) {
            effect = h->DragEnter(Data, s.shift, p) & AllowedEffects;
            entered = effect != DROPEFFECT_NONE;
        }
        if (entered)
            effect = h->DragOver(s.shift, p) & AllowedEffects;
        if (s.afterStep)
            s.afterStep();
    }
    // The answer at the last point decides: a target that took the entry but refuses there gets
    // DragLeave, not Drop.
    if (effect == DROPEFFECT_NONE || s.cancel) {
        h->DragLeave();
        return DROPEFFECT_NONE;
    }
    return h->Drop(Data, s.shift, p) & AllowedEffects;
}

// Tells the drag's source of every move of the pointer while the window system's drag runs.
class StepFilter : public QObject {
public:
    explicit StepFilter(const TDragStepEvent& OnStep) : FOnStep(OnStep) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // FOnStep is called untested, so the filter may be made only with a callback that is set.
        // Returning false below lets the drag itself still get the move.
        if (e->type() == QEvent::MouseMove)
            Guard([&] { FOnStep(); });
        return false;
    }

private:
    TDragStepEvent FOnStep;
};

} // namespace

int DoDragDrop(TControl* Source, const TDragData& Data, int AllowedEffects, const TDragStepEvent& OnStep)
{
    if (Script().active)
        return ScriptedDrag(Data, AllowedEffects, OnStep);
    // A control without a window of its own drags from its parent's window.
    auto* sw = dynamic_cast<TWinControl*>(Source);
    if (!sw)
        sw = Source ? Source->Parent() : nullptr;
    QWidget* w = sw && sw->HandleAllocated() ? ImplOf(sw)->widget.data() : nullptr;
    if (!w)
        return DROPEFFECT_NONE;
    auto* m = new QMimeData;
    if (Data.HasText)
        m->setText(ToQString(Data.Text));
    if (Data.HasRTF)
        m->setData("text/rtf", QByteArray::fromStdString(Data.RTF));
    QList<QUrl> urls;
    for (const AnsiString& f : Data.Files)
        urls << QUrl::fromLocalFile(ToQString(f));
    if (!urls.isEmpty())
        m->setUrls(urls);
    // Other types are left out, matching DataOf, which reads back only types that begin with the
    // prefix.
    for (const auto& [type, bytes] : Data.AppFormats)
        if (type.rfind(kAppFormatPrefix, 0) == 0)
            m->setData(ToQString(type),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // Neither object is deleted here: the drag owns the MIME data, and Qt disposes of the drag
    // after exec().
    auto* drag = new QDrag(w);
    drag->setMimeData(m);
    Qt::DropActions allowed;
    if (AllowedEffects & DROPEFFECT_COPY)
        allowed |= Qt::CopyAction;
    if (AllowedEffects & DROPEFFECT_MOVE)
        allowed |= Qt::MoveAction;
    // Lives until exec() has returned; its destruction then takes the filter off the application.
    std::unique_ptr<StepFilter> steps;
    if (OnStep) {
        OnStep();
        // Installed once the drag's loop runs, it sees each move before the drag takes it.
        steps = std::make_unique<StepFilter>(OnStep);
        QTimer::singleShot(0, steps.get(), [f = steps.get()] { qApp->installEventFilter(f); });
    }
    // Move is the default action where the source allows it; if only copy is allowed, Qt proposes
    // that.
    return EffectOf(drag->exec(allowed, Qt::MoveAction));
}
