/*
 * Implements a tabbed container: the control keeps its pages in order, draws and hit-tests the
 * tabs itself, and shows one page at a time. FPages holds the pages with hidden tabs too, while
 * VisibleTabs filters them, so page indexes and tab indexes can differ. Clicks and keys go through
 * UserSelectPage, which asks OnChanging and reports OnChange; code that calls SetActivePage
 * directly skips both, but the pages' OnHide and OnShow still fire. A page's FPageControl and its
 * entry in FPages are kept in step by InsertPage and RemovePage.
 */
#include "platform/forms/PageControl.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"

using namespace zvforms;

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = csAcceptsControls | csClickEvents | csCaptureMouse | csDoubleClicks;
    // A page starts hidden; becoming the active page is what shows it.
    FVisible = false;
    FParentColor = true;
}

TTabSheet::~TTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* v)
{
    if (v == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    // The base SetParent is called by name because the override would route a page control
    // straight back here. The old control has let go of the page by now, and InsertPage sets the
    // new link.
    TWinControl::SetParent(v);
    if (v)
        v->InsertPage(this);
}

// A page control as parent makes this sheet one of its pages; with another parent, or none, the
// sheet first leaves the page list it was in.
void TTabSheet::SetParent(TWinControl* AParent)
{
    if (auto* pc = dynamic_cast<TPageControl*>(AParent)) {
        SetPageControl(pc);
        return;
    }
    if (FPageControl)
        FPageControl->RemovePage(this);
    TWinControl::SetParent(AParent);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& p = FPageControl->FPages;
    return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int v)
{
    if (!FPageControl)
        return;
    auto& p = FPageControl->FPages;
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
    // The limit is taken after the page has been lifted out, so v is its final position. With
    // pages A, B, C, moving A to 2 leaves B, C, allows 0 to 2 and gives B, C, A.
    v = std::clamp(v, 0, static_cast<int>(p.size()));
    p.insert(p.begin() + v, this);
    FPageControl->Invalidate();
}

void TTabSheet::SetTabVisible(bool v)
{
    if (v == FTabVisible)
        return;
    // Read before the flag changes, since TabIndex returns -1 for a hidden tab.
    const int index = TabIndex();
    FTabVisible = v;
    if (!FPageControl)
        return;
    // Hiding the active page's tab makes the tab now in its place (or the last one)
    // active, as the class library does; with no tab left no page shows. No events.
    if (!v && FPageControl->FActivePage == this) {
        // The list no longer holds this tab. With tabs A, B, C, hiding an active B (index 1) picks
        // C; hiding an active C (index 2) is cut to 1 and picks B.
        const auto tabs = FPageControl->VisibleTabs();
        FPageControl->SetActivePage(
            tabs.empty() ? nullptr : tabs[static_cast<size_t>(std::min(index, static_cast<int>(tabs.size()) - 1))]);
    }
    FPageControl->Invalidate();
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    const auto tabs = FPageControl->VisibleTabs();
    const auto it = std::find(tabs.begin(), tabs.end(), this);
    return it == tabs.end() ? -1 : static_cast<int>(it - tabs.begin());
}

void TTabSheet::CMTextChanged()
{
    TWinControl::CMTextChanged();
    if (FPageControl)
        FPageControl->Invalidate();
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    FTabStop = true;
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl()
{
    // The pages may outlive this control; without the cleared link their destructors would call
    // RemovePage on a destroyed object.
    for (TTabSheet* p : FPages)
        p->FPageControl = nullptr;
}

int TPageControl::TabHeight() const
{
    TCanvas measure;
    measure.Font()->Assign(FFont.get());
    return measure.TextHeight("Wg") + 6;
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const
{
    std::vector<TTabSheet*> v;
    for (TTabSheet* p : FPages)
        if (p->FTabVisible)
            v.push_back(p);
    return v;
}

// Tabs lie side by side from x = 2, each as wide as its caption plus 12. Captions 30 and 40 wide
// give 2 to 44 and 44 to 96. Index counts visible tabs, and one out of range gives an empty
// rectangle. MouseDown and Paint both rely on it, so clicks match what is drawn.
TRect TPageControl::TabRect(int Index) const
{
    const auto tabs = VisibleTabs();
    if (Index < 0 || Index >= static_cast<int>(tabs.size()))
        return TRect();
    TCanvas measure;
    measure.Font()->Assign(FFont.get());
    int x = 2;
    const int h = TabHeight();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        const int w = measure.TextWidth(tabs[static_cast<size_t>(i)]->Caption()) + 12;
        if (i == Index)
            return TRect(x, 2, x + w, 2 + h);
        x += w;
    }
    return TRect();
}

// The area for pages: 4 pixels in from each side, below the tab row if there is one. At 289 by 193
// with a tab height of 20 it is (4, 26, 285, 189). The max calls keep a very small control from
// yielding a negative size.
TRect TPageControl::DisplayRect() const
{
    const int top = VisibleTabs().empty() ? 0 : TabHeight() + 2;
    return TRect(4, top + 4, std::max(4, FWidth - 4), std::max(top + 4, FHeight - 4));
}

void TPageControl::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    const TRect r = DisplayRect();
    for (TTabSheet* p : FPages)
        p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    if (std::find(FPages.begin(), FPages.end(), Page) != FPages.end())
        return;
    FPages.push_back(Page);
    // Set before SetActivePage, which refuses a page whose FPageControl is not this control.
    Page->FPageControl = this;
    const TRect r = DisplayRect();
    Page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (!FActivePage)
        SetActivePage(Page);
    else
        Page->SetVisible(false);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    Page->FPageControl = nullptr;
    if (FActivePage == Page) {
        // Cleared first so that SetActivePage has no old page to handle: the removed page is not
        // hidden and gets no OnHide. The successor is the first page, even if its tab is hidden.
        FActivePage = nullptr;
        if (!FPages.empty() && !ComponentStateHas(csDestroying))
            SetActivePage(FPages.front());
    }
    Invalidate();
}

void TPageControl::ShowActive()
{
    if (FActivePage) {
        FActivePage->SetVisible(true);
        FActivePage->BringToFront();
    }
    for (TTabSheet* p : FPages)
        if (p != FActivePage)
            p->SetVisible(false);
    Invalidate();
}

// Page may be nullptr, which leaves no page showing; a page of another control is ignored.
void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this)
        return;
    if (Page == FActivePage)
        return;
    TTabSheet* old = FActivePage;
    TCustomForm* form = GetParentForm(this);
    // Has to be read before the old page is hidden, as hiding it moves the focus out. True also
    // implies that form is not null, which the focus code below relies on.
    const bool focusInOld = FocusIn(old);
    FActivePage = Page;
    // The old page goes before the new one shows: the focus inside it leaves it once, while
    // it is still drawn, and an exit handler cannot keep the focus in a page that is going
    // away (a refused value does not hold the page). The focus then goes to the new page, or
    // to the page control when the new page cannot take it, unless the handler sent it
    // elsewhere.
    if (old)
        old->SetVisible(false);
    if (Page) {
        Page->SetVisible(true);
        Page->BringToFront();
        if (focusInOld && !form->ActiveControl())
            form->FocusControl(Page->CanFocus() ? static_cast<TWinControl*>(Page) : this);
    }
    ShowActive();
    // The page events come last, when FActivePage and the visibility of the pages are settled, so
    // handlers see the finished change.
    if (old)
        Guard([&] { FireEvent(old->OnHide, old); }, old);
    if (Page)
        Guard([&] { FireEvent(Page->OnShow, Page); }, Page);
}

bool TPageControl::FocusIn(TTabSheet* Page) const
{
    TCustomForm* form = GetParentForm(const_cast<TPageControl*>(this));
    return form && Page && form->ActiveControl() && Page->ContainsControl(form->ActiveControl());
}

// v counts pages, including those with hidden tabs; a value out of range deselects the active
// page.
void TPageControl::SetActivePageIndex(int v)
{
    if (v < 0 || v >= PageCount())
        SetActivePage(nullptr);
    else
        SetActivePage(FPages[static_cast<size_t>(v)]);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const
{
    if (FPages.empty())
        return nullptr;
    const int n = static_cast<int>(FPages.size());
    auto it = std::find(FPages.begin(), FPages.end(), CurPage);
    // With CurPage not in the list, the start is chosen so that the first step lands on the near
    // end: going forward n - 1 wraps to 0, going back 0 wraps to n - 1.
    int i = it == FPages.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - FPages.begin());
    // After n steps the search is back at CurPage, so it is tried last and can itself be the
    // result; SelectNextPage checks for that.
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TTabSheet* p = FPages[static_cast<size_t>(i)];
        if (!CheckTabVisible || p->FTabVisible)
            return p;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet* p = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (p && p != FActivePage)
        UserSelectPage(p);
}

void TPageControl::UserSelectPage(TTabSheet* Page)
{
    if (!Page || Page == FActivePage)
        return;
    // An OnChanging handler vetoes the change by setting allow to false; the old page then stays
    // and OnChange does not fire.
    bool allow = true;
    Guard([&] { FireEvent(OnChanging, this, allow); }, this);
    if (!allow)
        return;
    SetActivePage(Page);
    Guard([&] { FireEvent(OnChange, this); }, this);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        const auto tabs = VisibleTabs();
        for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
            if (TabRect(i).Contains(TPoint(X, Y))) {
                TTabSheet* page = tabs[static_cast<size_t>(i)];
                // A click that changes the page moves the focus out of the old page with the
                // change itself: the control that has it is left once, not for the page
                // control first and again for the new page.
                if (!(page != FActivePage && FocusIn(FActivePage)) && CanFocus() && GetParentForm(this))
                    SetFocus();
                UserSelectPage(page);
                break;
            }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

bool TPageControl::WantsKey(Word Key, TShiftState Shift) const
{
    if (Key == VK_LEFT || Key == VK_RIGHT)
        return true;
    return TCustomControl::WantsKey(Key, Shift);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift)
{
    // The base goes first and gets Key by reference, so if it changes Key, the tests below see the
    // new value.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_RIGHT)
        SelectNextPage(true);
    else if (Key == VK_LEFT)
        SelectNextPage(false);
    else if (Key == VK_TAB && (Shift & ssCtrl))
        SelectNextPage(!(Shift & ssShift));
}

void TPageControl::Paint()
{
    TCanvas* c = Canvas();
    const TRect cr = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FColor);
    c->FillRect(cr);
    const auto tabs = VisibleTabs();
    const int top = tabs.empty() ? 0 : TabHeight() + 2;
    TRect body(0, top, FWidth, FHeight);
    c->DrawEdge(body, EDGE_RAISED, BF_RECT);
    c->Font()->Assign(FFont.get());
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        TRect t = TabRect(i);
        const bool active = tabs[static_cast<size_t>(i)] == FActivePage;
        // The active tab grows over its neighbours and 1 pixel down onto the edge of the body: (2,
        // 2, 44, 22) becomes (0, 0, 46, 23).
        if (active)
            t = TRect(t.Left - 2, t.Top - 2, t.Right + 2, t.Bottom + 1);
        c->Brush()->SetColor(FColor);
        c->FillRect(t);
        c->Pen()->SetWidth(1);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(t.Left, t.Bottom - 1);
        c->LineTo(t.Left, t.Top + 2);
        c->LineTo(t.Left + 2, t.Top);
        c->LineTo(t.Right - 2, t.Top);
        c->Pen()->SetColor(cl3DDkShadow);
        c->MoveTo(t.Right - 1, t.Top + 1);
        c->LineTo(t.Right - 1, t.Bottom);
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(t.Right - 2, t.Top + 1);
        c->LineTo(t.Right - 2, t.Bottom);
        c->Brush()->SetStyle(bsClear);
        TRect tt(t.Left, t.Top, t.Right, t.Bottom);
        if (!FEnabled)
            c->Font()->SetColor(clGrayText);
        c->DrawText(tabs[static_cast<size_t>(i)]->Caption(), tt, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Brush()->SetStyle(bsSolid);
        if (active) {
            // The active tab opens into the page below it.
            c->Brush()->SetColor(FColor);
            // Paints over the body's raised top edge between the tab's side lines, so that no line
            // separates the tab from its page.
            c->FillRect(TRect(t.Left + 1, t.Bottom - 1, t.Right - 2, t.Bottom + 1));
            if (Focused()) {
                TRect f(t.Left + 3, t.Top + 3, t.Right - 3, t.Bottom - 2);
                c->DrawFocusRect(f);
            }
        }
    }
}
