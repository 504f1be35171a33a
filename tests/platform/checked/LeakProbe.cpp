// Run by LeakReportsTest in the address-sanitizer build: shows a form with text (so glib,
// fontconfig and Qt make what they keep for the process's life) and lets a timer of ours
// tick from the loop. With --leak the timer's handler loses a block of 4242 bytes, which
// the leak check at exit must report although glib's dispatcher is on its stack.
#include <cstdio>
#include <cstring>

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"

namespace {

// Not inlined, so that the report names it.
[[gnu::noinline]] int LoseOnPurpose()
{
    char* lost = new char[4242];
    std::memset(lost, 7, 4242);
    return lost[4241];
}

} // namespace

int main(int argc, char** argv)
{
    const bool leak = argc > 1 && std::strcmp(argv[1], "--leak") == 0;
    CreateApplication(argc, argv);
    int ticks = 0;
    {
        TForm form(nullptr);
        auto* label = new TLabel(&form);
        label->SetParent(&form);
        label->SetCaption("Probe 4242");
        form.Show();
        TTimer timer(nullptr);
        timer.SetInterval(1);
        timer.OnTimer = [&](TObject*) {
            if (ticks++ == 0 && leak)
                std::printf("lost a block holding %d\n", LoseOnPurpose());
        };
        for (int i = 0; i < 200 && ticks == 0; ++i)
            TestInput::RunFor(5);
        timer.SetEnabled(false);
    }
    DestroyApplication();
    std::printf("ticks %s\n", ticks > 0 ? "seen" : "none");
    // The leak check ends the program without flushing its output.
    std::fflush(stdout);
    return 0;
}
