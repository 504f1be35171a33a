#pragma once
// Every text the status bar shows, each once in a row with the program ms it came at, and what
// a user must read there while the cable is out: that the instrument does not answer and what
// waits for it, said within a few seconds and until the instrument answers again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Types.h"

class TBarTexts {
public:
    struct TShown {
        std::uint64_t At;
        AnsiString Text;
    };
    void Look(const AnsiString& Text)
    {
        if (FShown.empty() || FShown.back().Text != Text)
            FShown.push_back({ClockMilliseconds(), Text});
    }
    // From Pulled on: the bar says the instrument does not answer, naming What, within WithinMs,
    // and says nothing else until Back.
    void ExpectSilenceNamed(const AnsiString& What, std::uint64_t Pulled, std::uint64_t Back,
                            std::uint64_t WithinMs = 6000) const
    {
        std::uint64_t namedAt = 0;
        for (const TShown& s : FShown) {
            const bool names = s.Text.find("does not answer") != AnsiString::npos && s.Text.find(What) != AnsiString::npos;
            if (names && namedAt == 0 && s.At >= Pulled)
                namedAt = s.At;
            else if (namedAt != 0 && s.At > namedAt && s.At < Back) {
                EXPECT_TRUE(names) << s.At - Pulled << " ms into the cut: " << s.Text;
            }
        }
        ASSERT_NE(namedAt, 0u) << "never named: " << What << "\n" << Said();
        EXPECT_LE(namedAt - Pulled, WithinMs) << Said();
        ::testing::Test::RecordProperty("named_after_ms", std::to_string(namedAt - Pulled));
    }
    // Nothing shown from From on says Words (what the cut took is no reply "missing").
    void ExpectNotSaid(const AnsiString& Words, std::uint64_t From) const
    {
        for (const TShown& s : FShown) {
            if (s.At >= From) {
                EXPECT_EQ(s.Text.find(Words), AnsiString::npos) << s.At - From << " ms after: " << s.Text;
            }
        }
    }
    // What was shown, with the program ms, for a failure's message.
    AnsiString Said() const
    {
        AnsiString said;
        for (const TShown& s : FShown)
            said += std::to_string(s.At) + ":" + s.Text + "\n";
        return said;
    }

private:
    std::vector<TShown> FShown;
};
