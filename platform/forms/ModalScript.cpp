/*
 * Answers modal boxes from a script or passes them on to the real dialog. The queue, the log and
 * the handlers live in one shared state; the Answer functions fill the queue and Run takes from
 * its front. Run logs the request, then tries the queue, then the cancel answer, and shows the
 * real box only when neither applies.
 */
#include "platform/forms/ModalScript.h"

#include <deque>

#include "platform/forms/Busy.h"
#include "platform/forms/Controls.h"

namespace {

struct State {
    std::deque<TModalAnswer> answers;
    std::vector<TModalRequest> log;
    bool strict = false;
    std::function<void(const TModalRequest&)> unscripted;
    std::function<void(const TModalRequest&)> whileShown;
};

State& S()
{
    static State s;
    return s;
}

} // namespace

namespace ModalScript {

void Answer(const TModalAnswer& A) { S().answers.push_back(A); }

void AnswerButton(int Result)
{
    TModalAnswer a;
    a.Result = Result;
    Answer(a);
}

void AnswerText(const AnsiString& Value)
{
    TModalAnswer a;
    a.Result = 1;
    a.Value = Value;
    Answer(a);
}

void AnswerFile(const AnsiString& FileName) { AnswerText(FileName); }

void AnswerColor(TColor Color)
{
    TModalAnswer a;
    a.Result = 1;
    a.Color = Color;
    Answer(a);
}

void AnswerCancel()
{
    TModalAnswer a;
    a.Result = 0;
    Answer(a);
}

int PendingAnswers() { return static_cast<int>(S().answers.size()); }
void ClearAnswers() { S().answers.clear(); }

const std::vector<TModalRequest>& Log() { return S().log; }
void ClearLog() { S().log.clear(); }
TModalRequest LastRequest() { return S().log.empty() ? TModalRequest{} : S().log.back(); }

void SetStrict(bool On) { S().strict = On; }
bool Strict() { return S().strict; }
std::function<void(const TModalRequest&)> SetUnscriptedHandler(std::function<void(const TModalRequest&)> Handler)
{
    auto old = std::move(S().unscripted);
    S().unscripted = std::move(Handler);
    return old;
}

std::function<void(const TModalRequest&)> SetWhileShown(std::function<void(const TModalRequest&)> Handler)
{
    auto old = std::move(S().whileShown);
    S().whileShown = std::move(Handler);
    return old;
}

namespace {

// Gives the whileShown handler its turn between taking the answer and returning it. A is held by
// value, so boxes raised by the handler cannot alter it.
TModalAnswer Given(const TModalRequest& R, TModalAnswer A)
{
    // A copy: the handler may be replaced while it runs.
    if (auto reading = S().whileShown)
        reading(R);
    return A;
}

} // namespace

TModalAnswer Run(const TModalRequest& R, const std::function<TModalAnswer()>& Real, const TModalAnswer& CancelAnswer)
{
    // A box in the middle of a busy sequence is the user's to answer.
    TBusyPause pause;
    // The box takes the mouse: a button held down lets go without its click.
    if (TControl* held = GetCaptureControl())
        held->CancelMouseCapture();
    auto& s = S();
    // Logged before it is answered, so a handler that calls LastRequest sees this box.
    s.log.push_back(R);
    if (!s.answers.empty()) {
        TModalAnswer a = s.answers.front();
        // Removed before Given runs, so a box raised by the whileShown handler takes the next
        // answer, not this one again.
        s.answers.pop_front();
        return Given(R, std::move(a));
    }
    // An empty Real ends up here even when not strict, as there is nothing to show.
    if (s.strict || !Real) {
        if (s.unscripted)
            s.unscripted(R);
        return Given(R, CancelAnswer);
    }
    return Real();
}

} // namespace ModalScript
