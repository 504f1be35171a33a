// zorvane-sim: a simulated Zorvane LCR meter on a pseudo-terminal, linked as the program's
// serial port N, for trying the program without an instrument.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>
#include <pthread.h>
#include <unistd.h>

#include "platform/core/Exceptions.h"
#include "tools/instrument-sim/InstrumentSim.h"
#include "tools/instrument-sim/InstrumentState.h"
#include "tools/instrument-sim/SimCommandLine.h"

int main(int argc, char** argv)
{
    TSimCommandLine args;
    AnsiString error;
    if (!ParseSimCommandLine(std::vector<AnsiString>(argv + 1, argv + argc), args, error)) {
        std::fprintf(stderr, "zorvane-sim: %s\n%s", error.c_str(), SimUsage().c_str());
        return 2;
    }
    if (args.Help) {
        std::printf("%s", SimUsage().c_str());
        return 0;
    }
    const int port = args.Port;
    const TSimOptions& options = args.Options;

    // Every thread inherits the blocked signals; the main thread alone takes them with sigwait,
    // so the simulator's thread never runs a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // SIGUSR1 pulls the cable out and plugs it back in, turn about; SIGUSR2 switches the
    // instrument off and on again, back at its own defaults, the port staying open; SIGWINCH
    // loses the next TRIG line on the way, and nothing else.
    sigset_t waited = stopSignals;
    sigaddset(&waited, SIGUSR1);
    sigaddset(&waited, SIGUSR2);
    sigaddset(&waited, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &waited, nullptr);

    TInstrumentSim sim(options);
    sim.SetFaultSettings(args.FaultSettings);
    for (int f = 0; f < kSimFaultCount; ++f)
        if (args.Faults.Remaining[f] != 0)
            sim.SetFault(static_cast<TSimFault>(f), args.Faults.Remaining[f]);
    if (args.Verbose)
        sim.OnLog = [](const AnsiString& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    try {
        sim.StartAsPort(port);
    } catch (const Exception& e) {
        std::fprintf(stderr, "zorvane-sim: %s\n", e.Message().c_str());
        return 1;
    }
    std::printf("zorvane-sim: %s listening on %s as COM%d (%s)\n", options.Model.c_str(), sim.SlavePath().c_str(),
                port, sim.PortLink().c_str());
    std::printf("zorvane-sim: Ctrl+C ends it; kill -USR1 %d pulls the cable out and plugs it back; kill -USR2 %d "
                "switches the instrument off and on; kill -WINCH %d loses the next TRIG line\n",
                static_cast<int>(getpid()), static_cast<int>(getpid()), static_cast<int>(getpid()));
    std::fflush(stdout);
    bool poweredOff = false;
    // Waits for a signal that ends the wait; the cable's signal is taken on the way. -1: time out.
    const auto waitSignal = [&](const timespec* wait) {
        for (;;) {
            const int sig = wait ? sigtimedwait(&waited, nullptr, wait) : [&] {
                int s = 0;
                return sigwait(&waited, &s) == 0 ? s : -1;
            }();
            if (sig == SIGUSR1) {
                sim.SetCut(!sim.Cut());
                std::printf("zorvane-sim: cable %s\n", sim.Cut() ? "pulled out" : "plugged back in");
            } else if (sig == SIGWINCH) {
                sim.LoseLines("TRIG");
                std::printf("zorvane-sim: the next TRIG line will be lost\n");
            } else if (sig == SIGUSR2) {
                // Off: nothing either way; on: every setting at its default.
                poweredOff = !poweredOff;
                if (!poweredOff)
                    sim.Modify([](TInstrumentModel& M) { M.State() = TInstrumentState(); });
                sim.SetCut(poweredOff);
                std::printf("zorvane-sim: instrument switched %s\n", poweredOff ? "off" : "on, at its defaults");
            } else {
                return sig;
            }
            std::fflush(stdout);
        }
    };

    if (args.HangUpAfterSeconds > 0) {
        const timespec wait{args.HangUpAfterSeconds, 0};
        if (waitSignal(&wait) < 0) {
            sim.HangUp();
            std::printf("zorvane-sim: hung up after %d s; Ctrl+C ends it\n", args.HangUpAfterSeconds);
            std::fflush(stdout);
        } else {
            sim.Stop();
            std::printf("zorvane-sim: stopped\n");
            return 0;
        }
    }
    waitSignal(nullptr);
    sim.Stop();  // takes the link away
    std::printf("zorvane-sim: stopped\n");
    return 0;
}
