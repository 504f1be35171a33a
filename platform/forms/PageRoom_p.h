#pragma once
// Margins that leave no room on the page would print it blank without a word: they are refused
// in words instead, wherever a page is set up or printed.
class QPageLayout;

// Whether Layout's margins leave room to print on: a screen pixel across and down at least.
bool RoomToPrint(const QPageLayout& Layout);

// Raises EPrinter saying so where Layout's margins leave no room.
void CheckRoomToPrint(const QPageLayout& Layout);
