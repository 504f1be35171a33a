#include "platform/forms/Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "platform/core/Clock.h"
#include "platform/forms/Busy.h"
#include "platform/forms/FormsImpl_p.h"

struct TTimer::Impl {
    std::unique_ptr<QTimer> timer;
    bool owed = false; // a tick came while the program was busy
    // On a clock paced by the main thread, the clock holds the next tick in program time: the
    // ticks keep the pace they have at real time, Interval times the clock's speed apart.
    bool paced = false;

    void Pace(const TTimer* Owner, std::uint64_t DueUs)
    {
        paced = DueUs != 0;
        PaceClock(Owner, DueUs);
    }
    // Arms the timer for the real time until the next tick is due.
    void ArmFor(std::uint64_t DueUs)
    {
        const std::uint64_t now = ClockMicroseconds();
        const std::uint64_t leftMs = DueUs > now ? (DueUs - now + 999) / 1000 : 0;
        const auto real = std::chrono::ceil<std::chrono::milliseconds>(ClockWaitDuration(leftMs));
        timer->start(static_cast<int>(std::max<long long>(1, real.count())));
    }
    static std::uint64_t PeriodUs(Cardinal Interval)
    {
        return static_cast<std::uint64_t>(static_cast<double>(Interval) * 1000 * ClockSpeed());
    }
    void Start(const TTimer* Owner, Cardinal Interval)
    {
        if (ClockPacedByMainThread()) {
            const std::uint64_t due = ClockMicroseconds() + PeriodUs(Interval);
            Pace(Owner, due);
            ArmFor(due);
            return;
        }
        if (paced)
            Pace(Owner, 0);
        timer->start(static_cast<int>(Interval));
    }
    // Whether a tick is due now; moves the pace on to the next one when it is.
    bool TickDue(const TTimer* Owner, Cardinal Interval)
    {
        if (ClockPacedByMainThread() != paced) {
            Start(Owner, Interval);
            return !paced;
        }
        if (!paced)
            return true;
        const std::uint64_t now = ClockMicroseconds();
        const std::uint64_t due = PacedTick(Owner);
        if (now < due) {
            ArmFor(due);
            return false;
        }
        // Ticks are not queued: one late tick, and the pace goes on from it.
        std::uint64_t next = due + PeriodUs(Interval);
        if (next <= now)
            next = now + PeriodUs(Interval);
        Pace(Owner, next);
        ArmFor(next);
        return true;
    }
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<Impl>()) { UpdateTimer(); }

TTimer::~TTimer()
{
    if (FImpl->paced)
        PaceClock(this, 0);
}

void TTimer::SetEnabled(bool v)
{
    // The same value keeps the running count (its phase).
    if (v == FEnabled)
        return;
    FEnabled = v;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal v)
{
    if (v == FInterval)
        return;
    FInterval = v;
    UpdateTimer();
}

void TTimer::Tick()
{
    zvforms::Guard([&] { FireEvent(OnTimer, this); }, this);
}

void TTimer::UpdateTimer()
{
    if (!FEnabled || FInterval == 0) {
        if (FImpl->timer)
            FImpl->timer->stop();
        if (FImpl->paced)
            FImpl->Pace(this, 0);
        return;
    }
    if (!QCoreApplication::instance())
        return;
    if (!FImpl->timer) {
        FImpl->timer = std::make_unique<QTimer>();
        FImpl->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(FImpl->timer.get(), &QTimer::timeout, FImpl->timer.get(), [this] {
            if (!FEnabled || !FImpl->TickDue(this, FInterval))
                return;
            // A busy program's thread is held: as for a blocked thread, one tick follows when
            // it is free.
            if (ProgramBusy()) {
                if (!FImpl->owed)
                    zvforms::AfterBusy(FImpl->timer.get(), [this] {
                        if (FImpl->owed && FEnabled)
                            Tick();
                        FImpl->owed = false;
                    });
                FImpl->owed = true;
                return;
            }
            FImpl->owed = false;
            Tick();
        });
    }
    FImpl->Start(this, FInterval);
}
