#pragma once
// Private to the platform layer: the user's input from the window system while the program
// holds its thread (Busy.h): thrown away in a sequence, kept in a wait and carried out after.

namespace zvforms {

// From now on the user's input goes through the watch (once a QApplication exists).
void WatchUserInput();
// Carries out the input kept during the waits, in its order, while the program stays free.
void CarryOutKeptInput();
// Whether input kept during the waits is still to be carried out.
bool InputKept();
// Whether a sequence throws the user's input away now (Busy.cpp).
bool InputDiscarded();
// Runs what waits for the program to be free from the loop, soon (Busy.cpp).
void CarryOutWhenFree();

} // namespace zvforms
