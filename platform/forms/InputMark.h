#pragma once
// A mark sent through the display server behind the user's input. The server hands the program
// its events in order, so once the mark is back, everything the user did before it was sent has
// reached the program and been carried out (input kept during a wait included), however late the
// loop got round to reading it. Something the program does only once its mark has passed follows
// the user's input of that moment.
#include <cstdint>

class TUserInputMark {
public:
    // True once the mark is back and no kept input waits to be carried out; sends one when none is
    // out. Without a display server between (the offscreen platform) the mark is back at once.
    bool Passed();
    // The mark out is not waited for any more: the next Passed sends a new one.
    void Forget() { FOut = false; }

private:
    bool FOut = false;
    std::uint32_t FNumber = 0;
};
