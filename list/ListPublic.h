#pragma once
// What the instrument link and the front panel call of the list sweep.
#include "platform/core/Types.h"

void RunListStep(int Step);
// "Default", "Start", "Terminate", "OK" or "Step".
void SetListMeasState(const AnsiString& State);
void CompareListStep(int Step);
// The line went while the step under way waited for its reading, which can no longer come:
// its row, holding no reading, goes as a step not triggered goes.
void DropUnreadListStep();

// ---- Within the list sweep ----
// Row 1 holds no step.
bool ListIsEmpty();
// Why the table's steps cannot run (a blank step, or a field a step sends without a value
// to send), naming the step and the field; empty when they can.
AnsiString ListStepsRefusal();
void ListReplyTimerTimer();
// Opens the step nominal panel for Row ("Get") or stores it ("Set").
void EditListStepNominal(int Row, const AnsiString& Mode);
// Refills the nominal unit box of a sweep panel ("ListSweep" or "SweepGraph").
void FillNominalUnitBox(const AnsiString& FunctionName, const AnsiString& Selector);
void ValidateListSetupRow();
// A field outside the step table accepted its value: the input error ends, unless a refused
// cell of the table still waits for its value.
void EndInputError();
// While an input error stands, says why, as the refusal said it: the refused cell's message
// again (the cell selected, the table given the keys where it shows) or the loop count's; true
// when it did, and the key that asked then does nothing. A loop count mended since (its own
// check passes) ends the error: false.
bool RefusedForInputError();
void CopyListSteps();
void BuildListSteps();
void WriteListSetupFile(const AnsiString& Path);
void ReadListSetupFile(const AnsiString& Path);
void WriteListMeasResultFile(const AnsiString& Path);
// The setup section of the files: marker, column names and one "\r\n"-ended line per step.
AnsiString ListSetupSectionText();
