/*
 * Puts the instrument model behind a serial line, either a pseudo-terminal or a line in memory,
 * and serves it from one thread. Run reads bytes, TakeInput cuts them into lines, TakeLine has the
 * model execute each and queues the replies with their due times, and Run writes them when due.
 * FLock guards the model, the queues and the transcript, and FChanged wakes whoever waits for a
 * change in them. The settling methods at the end make the program's clock wait until this thread
 * has caught up.
 */
#include "tools/instrument-sim/InstrumentSim.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Exceptions.h"
#include "platform/serial/SerialDevice.h"
#include "platform/serial/SerialMemoryLine.h"
#include "platform/serial/SerialPorts.h"

namespace {

// How long one write may wait for room before its rest is dropped, as a cable would lose it.
constexpr int kWriteTimeoutMs = 200;

} // namespace

AnsiString EscapeSimText(const AnsiString& text)
{
    AnsiString out;
    // Unsigned, so that a byte such as 0xE9 is not negative in the tests and shift below; it comes
    // out as \xE9.
    for (unsigned char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7f) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += static_cast<char>(c);
    }
    return out;
}

TInstrumentSim::TInstrumentSim(const TSimOptions& options) : FModel(options) {}

// The thread uses the members, so it has to end before they go; destroying a joinable std::thread
// would also end the program.
TInstrumentSim::~TInstrumentSim()
{
    Stop();
}

void TInstrumentSim::Start()
{
    // A second start while the thread runs changes nothing.
    if (FThread.joinable())
        return;
    int error = 0;
    TPseudoTerminal pty = OpenPseudoTerminal(error);
    if (!pty.Master)
        throw EOSError("Simulator: no pseudo-terminal: " + SerialErrorText(error));
    // The simulator keeps the slave side open itself, so the master does not report a hang-up
    // while no program has the port open.
    int hold = ::open(pty.SlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (hold < 0)
        throw EOSError("Simulator: cannot open " + pty.SlavePath + ": " + SerialErrorText(errno));
    {
        std::lock_guard<std::mutex> lock(FLock);
        FDevice = std::move(pty.Master);
        FSlaveHold = hold;
        FSlavePath = pty.SlavePath;
    }
    Launch();
}

// If the link cannot be made, the simulator is stopped before the exception goes on, so a failed
// call leaves no thread behind.
void TInstrumentSim::StartAsPort(int port)
{
    Start();
    try {
        LinkSerialPort(port, SlavePath());
    } catch (...) {
        Stop();
        throw;
    }
    std::lock_guard<std::mutex> lock(FLock);
    FPort = port;
    // A path that is not empty tells Stop that there is a link to remove.
    FPortLink = SerialPortLinkPath(port);
}

AnsiString TInstrumentSim::PortLink() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FPortLink;
}

void TInstrumentSim::StartOnMemoryLine(int portNum)
{
    if (FThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FMemoryLine = TSerialMemoryLine::Create(portNum);
        // The simulator takes the far end of the line. There is no slave path here, and FSlaveHold
        // stays -1.
        FDevice = FMemoryLine->OpenFar();
        FSlavePath.clear();
    }
    Launch();
}

// Clears what belongs to one run before the thread can see it. The model's state, the transcript,
// the faults and a cut cable carry over from the run before.
void TInstrumentSim::Launch()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = false;
        FHangUpRequested = FHungUp = false;
        FOutput.clear();
        BoundProgramClock();
        FInput.clear();
        FSkipLine = false;
    }
    FThread = std::thread([this] { Run(); });
}

void TInstrumentSim::Stop()
{
    if (FSettling) {
        // The hook calls into this object, so it goes first; with FSettling off, the next call
        // lifts the bound on the program's clock.
        SetClockSettleHook(nullptr);
        std::lock_guard<std::mutex> lock(FLock);
        FSettling = false;
        BoundProgramClock();
    }
    if (!FThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
        FChanged.notify_all();
    }
    WakeThread();
    // Joined without holding FLock, because the thread needs that lock to see FStop and leave.
    FThread.join();
    std::lock_guard<std::mutex> lock(FLock);
    if (!FPortLink.empty())
        UnlinkSerialPort(FPort, FSlavePath);
    FPortLink.clear();
    // The device is closed after the join, as Run uses it outside the lock until then.
    CloseLine();
    FMemoryLine.reset();
}

bool TInstrumentSim::Running() const
{
    return FThread.joinable();
}

AnsiString TInstrumentSim::SlavePath() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FSlavePath;
}

// The thread may sleep in the device or on FChanged, so both are woken. Takes FLock itself: a
// caller already holding it would block for good.
void TInstrumentSim::WakeThread()
{
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice)
        FDevice->Wake();
    FChanged.notify_all();
}

// Called with FLock held, by the simulator's thread or after it ended.
void TInstrumentSim::CloseLine()
{
    if (FMemoryLine && FDevice)
        FMemoryLine->Hangup();
    FDevice.reset();
    if (FSlaveHold >= 0)
        ::close(FSlaveHold);
    // Marked as closed, so a second call does not close a descriptor that has since been given to
    // something else.
    FSlaveHold = -1;
}

std::vector<TSimLineRecord> TInstrumentSim::Transcript() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return {FTranscript.begin(), FTranscript.end()};
}

std::vector<AnsiString> TInstrumentSim::Lines() const
{
    std::lock_guard<std::mutex> lock(FLock);
    std::vector<AnsiString> lines;
    for (const auto& r : FTranscript)
        lines.push_back(r.Text);
    return lines;
}

size_t TInstrumentSim::LineCount() const
{
    std::lock_guard<std::mutex> lock(FLock);
    // Lines dropped from the front still count, so the number goes on rising when the transcript
    // is full and can serve as the start for WaitForLine.
    return FTranscriptDropped + FTranscript.size();
}

size_t TInstrumentSim::RepliesOnTheirWay() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FOutput.size();
}

void TInstrumentSim::ClearTranscript()
{
    std::lock_guard<std::mutex> lock(FLock);
    FTranscript.clear();
    FTranscriptDropped = 0;
}

// A line already there is found at once; otherwise the wait runs in real time, not on the
// program's clock.
bool TInstrumentSim::WaitForLine(const AnsiString& text, int timeoutMs, size_t from) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // The start counts all lines since the last clearing: with 100 dropped, 130 means index
        // 30, and 50 means the oldest line still kept.
        for (size_t i = from > FTranscriptDropped ? from - FTranscriptDropped : 0; i < FTranscript.size(); ++i)
            if (FTranscript[i].Text == text)
                return true;
        return false;
    });
}

bool TInstrumentSim::WaitForLineCount(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FTranscriptDropped + FTranscript.size() >= count; });
}

TInstrumentState TInstrumentSim::State() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FModel.State();
}

// The change runs with FLock held, which keeps the thread off the model. It must not call methods
// of the simulator that take the lock.
void TInstrumentSim::Modify(const std::function<void(TInstrumentModel&)>& change)
{
    std::lock_guard<std::mutex> lock(FLock);
    change(FModel);
}

void TInstrumentSim::SetFault(TSimFault fault, int count)
{
    std::lock_guard<std::mutex> lock(FLock);
    FFaults[fault] = count;
}

void TInstrumentSim::ClearFault(TSimFault fault)
{
    SetFault(fault, 0);
}

void TInstrumentSim::ClearFaults()
{
    std::lock_guard<std::mutex> lock(FLock);
    FFaults = TSimFaultSwitches();
}

void TInstrumentSim::SetFaultSettings(const TSimFaultSettings& settings)
{
    std::lock_guard<std::mutex> lock(FLock);
    FFaultSettings = settings;
}

void TInstrumentSim::SendRaw(const AnsiString& bytes)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        // Due at once, but still behind whatever was queued before.
        QueueOutput(TSimClock::now(), 0, bytes);
    }
    WakeThread();
}

// While the thread runs, it alone may close the device it is using, so this asks it to and waits
// until that is done or the simulator stops. Without a thread the line is closed right here.
void TInstrumentSim::HangUp()
{
    std::unique_lock<std::mutex> lock(FLock);
    if (!FThread.joinable()) {
        CloseLine();
        FHungUp = true;
        return;
    }
    FHangUpRequested = true;
    if (FDevice)
        FDevice->Wake();
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FHungUp || FStop; });
}

bool TInstrumentSim::HungUp() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FHungUp;
}

void TInstrumentSim::SetCut(bool cut)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        // Repeating the present setting must not throw away a line that is half received.
        if (FCut == cut)
            return;
        FCut = cut;
        // The rest of a line under way as the cable went or came back is no line of its own.
        FSkipLine = !FInput.empty();
        FInput.clear();
        if (cut) {
            // Replies still under way are lost with the cable, and with none left the program's
            // clock need not wait for them.
            FOutput.clear();
            BoundProgramClock();
        }
    }
    WakeThread();
}

bool TInstrumentSim::Cut() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FCut;
}

// The text is compared exactly with all that stands before the first semicolon of a line, argument
// included; each match uses up one of the count.
void TInstrumentSim::LoseLines(const AnsiString& header, int count)
{
    std::lock_guard<std::mutex> lock(FLock);
    FLoseHeader = header;
    FLoseCount = count;
}

std::vector<AnsiString> TInstrumentSim::LinesLostInCut() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return {FLostInCut.begin(), FLostInCut.end()};
}

bool TInstrumentSim::SetDsr(bool on)
{
    std::lock_guard<std::mutex> lock(FLock);
    // A pseudo-terminal gives no way to set DSR here, so the caller is told that nothing happened.
    if (!FMemoryLine || FHungUp)
        return false;
    FMemoryLine->SetDsr(on);
    return true;
}

// Called with FLock held. Keeps the output in order: nothing goes out before what was queued
// earlier.
void TInstrumentSim::QueueOutput(TSimTime ready, int pauseMs, const AnsiString& bytes)
{
    // The pause starts at the later of the two times: ready at 80 with the last output due at 100
    // and a pause of 20 gives 120.
    TSimTime due = std::max(ready, FLastDue) + std::chrono::milliseconds(pauseMs);
    FLastDue = due;
    FOutput.push_back({due, bytes});
    BoundProgramClock();
}

// Called with FLock held, and once what was due is on the line.
void TInstrumentSim::BoundProgramClock()
{
    if (!FSettling || FOutput.empty()) {
        // Zero withdraws this simulator's bound, which is why a due time of 0 is raised to 1
        // below.
        BoundClock(this, 0);
        return;
    }
    // The first entry is enough, since QueueOutput keeps the due times in rising order.
    BoundClock(this, std::max<std::uint64_t>(1, static_cast<std::uint64_t>(FOutput.front().Due.time_since_epoch().count())));
}

// Called with FLock held.
void TInstrumentSim::TakeLine(const AnsiString& line, std::vector<AnsiString>& log)
{
    // One time serves the whole line, so all its queries are asked at the same moment.
    TSimTime now = TSimClock::now();
    AnsiString text = line;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    FTranscript.push_back({now, text});
    // The oldest line goes when the limit is passed, and the count of dropped lines keeps
    // positions valid.
    if (FTranscript.size() > kSimTranscriptLines) {
        FTranscript.pop_front();
        ++FTranscriptDropped;
    }
    log.push_back("<< " + EscapeSimText(line));
    for (const TSimReply& reply : FModel.Execute(text, now)) {
        AnsiString unasked;
        // The extra answer is taken from the model at the same time as the real reply and handed
        // to ShapeReply, which decides on the bytes that go out.
        if (FaultApplies(TSimFault::UnaskedReply, reply.Query, FFaults, FFaultSettings))
            unasked = FModel.Answer(FFaultSettings.UnaskedQuery, now);
        TSimTime ready = reply.ReadyAt;
        for (const TSimChunk& chunk : ShapeReply(reply.Query, reply.Text, unasked, FFaults, FFaultSettings)) {
            // A reply may leave in several pieces; each pause counts from the piece before it.
            QueueOutput(ready, chunk.PauseMs, chunk.Bytes);
            ready = FLastDue;
        }
    }
}

// Called with FLock held: the line never reached the instrument.
void TInstrumentSim::LoseLine(const AnsiString& line, std::vector<AnsiString>& log)
{
    AnsiString text = line;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    // Kept apart from the transcript, so the line counts show just what the instrument took.
    FLostInCut.push_back(text);
    if (FLostInCut.size() > kSimTranscriptLines)
        FLostInCut.pop_front();
    log.push_back("<< (cut) " + EscapeSimText(text));
}

// Called with FLock held.
void TInstrumentSim::TakeInput(const char* data, size_t size, std::vector<AnsiString>& log)
{
    if (FCut) {
        // Nothing reaches the instrument; the lines are kept aside for the tests.
        for (size_t i = 0; i < size; ++i) {
            if (data[i] != '\n') {
                FInput += data[i];
                continue;
            }
            if (!FSkipLine)
                LoseLine(FInput, log);
            FSkipLine = false;
            FInput.clear();
        }
        if (FInput.size() > kSimMaxLine)
            FInput.clear();
        return;
    }
    FInput.append(data, size);
    size_t lf;
    // One read may bring several lines or part of one; what follows the last line feed stays in
    // FInput for the next read.
    while ((lf = FInput.find('\n')) != AnsiString::npos) {
        AnsiString line = FInput.substr(0, lf);
        FInput.erase(0, lf + 1);
        if (FSkipLine || line.size() > kSimMaxLine) {
            // Its head is gone already (or it is too long): no part of it is a command.
            FSkipLine = false;
            log.push_back("<< (over-long line dropped)");
            continue;
        }
        // Lines to be lost are taken out before TakeLine, so the model neither executes nor counts
        // them.
        if (FLoseCount > 0 && line.substr(0, line.find(';')) == FLoseHeader) {
            --FLoseCount;
            LoseLine(line, log);
            continue;
        }
        TakeLine(line, log);
    }
    if (FInput.size() > kSimMaxLine) {
        // Garbage without line feeds must not grow the input without end.
        FInput.clear();
        FSkipLine = true;
    }
}

// Run calls this after releasing FLock, so OnLog may use the simulator's locking methods.
void TInstrumentSim::Log(const std::vector<AnsiString>& lines)
{
    if (OnLog)
        for (const auto& l : lines)
            OnLog(l);
}

void TInstrumentSim::Run()
{
    char buf[1024];
    // Notes that the hang-up branch lifted the clock's bound, so that it is set again once the
    // other end is back.
    bool unbound = false;
    while (true) {
        std::vector<AnsiString> log;
        // The longest sleep without anything due; Wake ends it earlier.
        int timeoutMs = 1000;
        TSerialDevice* dev = nullptr;
        {
            std::unique_lock<std::mutex> lock(FLock);
            if (FStop)
                break;
            if (FHangUpRequested && !FHungUp) {
                CloseLine();
                FOutput.clear();
                BoundProgramClock();
                FInput.clear();
                FHungUp = true;
                FChanged.notify_all();
            }
            if (!FDevice) {
                // After a hang-up the thread has nothing to do but wait for Stop to join it.
                FChanged.wait(lock, [this] { return FStop; });
                continue;
            }
            // The plain pointer stays valid outside the lock because the device is closed by this
            // thread or after it has ended.
            dev = FDevice.get();
            if (!FOutput.empty()) {
                const TSimTime now = TSimClock::now();
                const TSimTime due = FOutput.front().Due;
                long long ms = 0;
                // Settle sets a horizon in the future; what is due up to there goes out now
                // instead of being waited for.
                if (due > now && due > FHorizon) {
                    // Rounded up in both steps, first in program time and then in real time, so
                    // the thread does not wake just before the due time and spin.
                    const auto programMs = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
                    ms = std::chrono::ceil<std::chrono::milliseconds>(
                        ClockWaitDuration(static_cast<std::uint64_t>(programMs))).count();
                }
                timeoutMs = static_cast<int>(std::clamp<long long>(ms, 0, 1000));
            }
            // From here until the wait ends the thread has no input or output in hand; Settle
            // relies on this.
            FActive = false;
            FChanged.notify_all();
        }

        unsigned events = 0;
        // With something already due there is no wait, but input is still read below before
        // anything is sent.
        if (timeoutMs > 0)
            dev->WaitEvents(EV_RXCHAR, events, timeoutMs);
        {
            std::lock_guard<std::mutex> lock(FLock);
            FActive = true;
        }
        if (events & EV_HANGUP) {
            // Nobody at the other end for now: look again a little later. Nobody reads meanwhile,
            // so nobody's clock waits for what is due.
            std::unique_lock<std::mutex> lock(FLock);
            BoundClock(this, 0);
            unbound = true;
            FChanged.wait_for(lock, std::chrono::milliseconds(20), [this] { return FStop || FHangUpRequested; });
            continue;
        }

        int n;
        // Reads until nothing is left, taking the lock for each block so that other threads get
        // their turn in between.
        while ((n = dev->Read(buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(FLock);
            TakeInput(buf, static_cast<size_t>(n), log);
            FChanged.notify_all();
        }

        std::vector<AnsiString> due;
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(FLock);
            const TSimTime now = std::max(TSimClock::now(), FHorizon);
            while (!FOutput.empty() && FOutput.front().Due <= now) {
                // Set for replies lost on a cut cable too, since the clock's bound has to move
                // past them as well.
                done = true;
                // Replies due while the cable is out are lost on it.
                if (!FCut)
                    due.push_back(FOutput.front().Bytes);
                FOutput.pop_front();
            }
        }
        // Sent without the lock, because a write may wait for room and OnSend may call back into
        // the simulator.
        for (const AnsiString& bytes : due) {
            if (OnSend)
                OnSend(bytes);
            int sent = dev->Write(bytes.data(), static_cast<int>(bytes.size()), kWriteTimeoutMs);
            log.push_back((sent == static_cast<int>(bytes.size()) ? ">> " : ">> (lost) ") + EscapeSimText(bytes));
        }
        if (done || unbound) {
            std::lock_guard<std::mutex> lock(FLock);
            // The bound moves after the writes. Moved earlier, it would let the program's clock
            // pass the due time before the bytes are on the line, and the program could time out
            // on a reply that was punctual.
            BoundProgramClock();
            unbound = false;
        }
        Log(log);
    }
}

bool TInstrumentSim::Settle(int horizonMs, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(FLock);
    // Without a thread or a line there is nothing to wait for, which counts as settled.
    if (!FThread.joinable() || !FDevice || FHungUp)
        return true;
    FHorizon = TSimClock::now() + std::chrono::milliseconds(horizonMs);
    FDevice->Wake();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool settled = false;
    while (!settled && !FStop) {
        TSerialStatus status;
        // Bytes that have arrived but are not yet read would still lead to replies, so an idle
        // thread alone does not prove that all is done.
        const bool unread = FDevice->Status(status) && status.InQueue > 0;
        settled = !FActive && !unread && (FOutput.empty() || FOutput.front().Due > FHorizon);
        // Looks again every 200 microseconds, as new bytes on the device do not signal FChanged.
        // The deadline is in real time, since the program's clock may be held meanwhile.
        if (!settled && FChanged.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                         std::chrono::microseconds(200))) ==
                            std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline)
            break;
    }
    // Back to the epoch, so later replies again wait for their due times.
    FHorizon = {};
    return settled;
}

void TInstrumentSim::SettleBeforeProgramWaits(std::function<int()> pendingWrites)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FSettling = true;
        BoundProgramClock();
    }
    // The hook keeps a pointer to this object until Stop takes it out.
    SetClockSettleHook([this, pendingWrites](std::uint64_t ms) {
        // Held while settling, so the simulator's work costs the program no time on its own clock;
        // the release below must follow on every path.
        HoldClock(true);
        SettleForWait(ms, pendingWrites);
        HoldClock(false);
    });
}

// Waits first until the program's own writes are out, because the simulator would look idle while
// a command is still on its way. Both waits share one deadline, and a miss is counted while the
// program goes on.
void TInstrumentSim::SettleForWait(std::uint64_t waitMs, const std::function<int()>& pendingWrites)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSimSettlePatienceMs);
    while (pendingWrites && pendingWrites() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ++FSettleMisses;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The horizon is capped at 60000 ms so that it fits an int, and at least 1 ms of patience is
    // left even when the writes used up the rest.
    if (!Settle(static_cast<int>(std::min<std::uint64_t>(waitMs, 60000)), std::max(1, static_cast<int>(left.count()))))
        ++FSettleMisses;
}
