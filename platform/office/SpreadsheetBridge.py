# Drives the spreadsheet program (LibreOffice, headless, through its Python bridge, in one fixed
# language) for a save, in one of two ways:
# - "write": writes a range of texts into one sheet of a legacy .xls workbook. The program opens
#   the workbook, puts the texts into the sheet, computes the formulas of every sheet and stores
#   the whole workbook again as .xls, each formula with its result: every other cell, sheet and
#   setting stays as that program keeps it. The job file: the sheet's name, "new" or "old", then
#   one line per row of the range holding its texts separated by tabs.
# - "compute": gives the results of cells of an .xlsx workbook. The program opens the workbook,
#   computes the formulas of every sheet and writes, for each cell the job names, a line of the
#   result's kind ("n" a number, "b" a Boolean as 0 or 1, "str" a text, "e" an error, "" none) and
#   its text, separated by a tab, into the output file. A result the program cannot compute for
#   want of a function it does not know, in the formula, a name it reads or a cell it reads at any
#   depth, is none, whatever it gives instead; so is one past its own limits, and one not read
#   within RESULTS_SECONDS. The job file: a line per cell, the sheet's name, a tab and the cell's
#   name ("D4").
#
# Arguments: soffice, profile URL, pipe name, workbook, output file, job file, the folder for the
# program's own temporary files (the save's work folder, which goes whole after the save) and the
# action ("write" when left out). Job and output files are UTF-8, each text (names too) with
# \\, \t, \n and \r escaped.
# Exit codes: 0 done, 2 failed (the last line says why), 3 the bridge is not installed, 4 the
# workbook cannot take the texts (the last line says why), 5 the range holds a locked cell of a
# protected sheet (the last line is its row and column, from 1; the program says it in its words).
import os
import re
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.beans.PropertyState import DIRECT_VALUE
    from com.sun.star.connection import NoConnectException
except ImportError as e:
    print("the Python bridge of the spreadsheet program cannot be loaded: %s" % e, file=sys.stderr)
    sys.exit(3)

CONNECT_SECONDS = 90
# The save stops the bridge two minutes after its start (RunMs in SpreadsheetBridge_p.h) and then
# keeps none of its results: those not read within RESULTS_SECONDS are given as none, so that the
# ones read by then are kept, and the program has until END_SECONDS to end.
STARTED = time.monotonic()
RESULTS_SECONDS, END_SECONDS = 100, 115

# The program runs in one language whoever saves: it writes number formats and texts in the
# language of its locale, so that one of the user's would rewrite those of every sheet.
LOCALE = "en-US"
SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>%s</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>%s</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="DefaultLocale" oor:op="fuse"><value>%s</value></prop></item>
</oor:items>
""" % (LOCALE, LOCALE, LOCALE)
NUMBER_RESULTS, TEXT_RESULTS = 1, 2  # com.sun.star.sheet.FormulaResult
CONTENTS = 1 | 2 | 4 | 16  # com.sun.star.sheet.CellFlags: values, dates, texts, formulas (not notes)
FORMULAS, NOTES = 16, 8


class Late(Exception):
    """The time for reading results is over."""


def late():
    return time.monotonic() - STARTED > RESULTS_SECONDS


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(2)


def refuse(why):
    print(why, file=sys.stderr)
    sys.exit(4)


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_job(path):
    with open(path, encoding="utf-8", errors="replace", newline="\n") as f:
        lines = f.read().split("\n")
    if len(lines) < 3 or lines[-1] != "":
        fail("the job file is incomplete")
    rows = [[unescape(t) for t in line.split("\t")] for line in lines[2:-1]]
    return unescape(lines[0]), lines[1] == "new", rows


def connect(office, pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + CONNECT_SECONDS
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            if office.poll() is not None:
                fail("the spreadsheet program ended before it could be reached (exit code %d)" % office.returncode)
            if time.monotonic() > deadline:
                fail("the spreadsheet program could not be reached")
            time.sleep(0.05)


def set_up_profile(profile_url):
    user = os.path.join(uno.fileUrlToSystemPath(profile_url), "user")
    os.makedirs(user, exist_ok=True)
    with open(os.path.join(user, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write(SETTINGS)


def office_environment(temp):
    env = dict(os.environ)
    env.pop("LANGUAGE", None)
    env["LC_ALL"] = env["LANG"] = "C.UTF-8"
    # Its own temporary files ("lu*.tmp") go where the save clears them, whatever becomes of it.
    env["TMPDIR"] = env["TMP"] = env["TEMP"] = temp
    return env


def cell_name(col, row):
    """The cell's name as the user knows it ("B3"), from 0-based column and row."""
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(65 + rest) + letters
    return "%s%d" % (letters, row + 1)


def clear_array_cells(sheet, name, width, height):
    """Empties the array formulas the range covers whole, which its texts replace, and refuses a
    write into some of an array's cells: the program takes an array's cells only all together,
    and one written alone would leave the others as #REF!."""
    area = sheet.getCellRangeByPosition(0, 0, width - 1, height - 1)
    for at in area.queryContentCells(FORMULAS).RangeAddresses:
        formulas = sheet.getCellRangeByPosition(at.StartColumn, at.StartRow, at.EndColumn, at.EndRow).getFormulaArray()
        for r, line in enumerate(formulas):
            for c, formula in enumerate(line):
                if formula.startswith("{"):
                    col, row = at.StartColumn + c, at.StartRow + r
                    cursor = sheet.createCursorByRange(sheet.getCellByPosition(col, row))
                    cursor.collapseToCurrentArray()
                    a = cursor.RangeAddress
                    if a.EndColumn < width and a.EndRow < height:
                        cursor.clearContents(CONTENTS)
                        continue
                    refuse("cell %s of sheet %s lies in the array formula %s:%s, which would be broken: the "
                           "cells of an array formula are written only all together" % (
                               cell_name(col, row), name, cell_name(a.StartColumn, a.StartRow),
                               cell_name(a.EndColumn, a.EndRow)))


def refuse_protected(sheet, width, height):
    """Refuses a write into a protected sheet's locked cells, which the program takes in none of:
    its own refusal names only a line of its source."""
    if not sheet.isProtected():
        return
    same = sheet.getCellRangeByPosition(0, 0, width - 1, height - 1).UniqueCellFormatRanges
    locked = [(at.StartRow, at.StartColumn) for i in range(same.Count) if same.getByIndex(i).CellProtection.IsLocked
              for at in same.getByIndex(i).RangeAddresses]
    if locked:
        row, col = min(locked)
        print("%d %d" % (row + 1, col + 1), file=sys.stderr)
        sys.exit(5)


def noted_cells(cells):
    """The cells of the range that have a note, as (column, row)."""
    return {(col, row) for at in cells.queryContentCells(NOTES).RangeAddresses
            for row in range(at.StartRow, at.EndRow + 1) for col in range(at.StartColumn, at.EndColumn + 1)}


def around_notes(noted, left, top, width, height):
    """The range as blocks (column, row, width, height) that hold no noted cell, and its noted
    cells. A block put in at once loses the notes of its cells; a cell put in alone keeps its note."""
    by_row = {}
    for c, r in noted:
        if left <= c < left + width and top <= r < top + height:
            by_row.setdefault(r, []).append(c)
    blocks, row = [], top
    for r in sorted(by_row) + [top + height]:
        if r > row:
            blocks.append((left, row, width, r - row))
        if r == top + height:
            break
        col = left
        for c in sorted(by_row[r]) + [left + width]:
            if c > col:
                blocks.append((col, r, c - col, 1))
            col = c + 1
        row = r + 1
    return blocks, [(c, r) for r in sorted(by_row) for c in sorted(by_row[r])]


def as_general(cells, formats):
    """Cells given the General format, what they had noted in formats to be put back."""
    same = cells.UniqueCellFormatRanges
    for i in range(same.Count):
        kept = same.getByIndex(i)
        formats.append((kept, kept.getPropertyState("NumberFormat") == DIRECT_VALUE, kept.NumberFormat))
    cells.NumberFormat = 0


def enter_array_again(sheet, col, row, formats, done):
    """The array formula that holds the cell entered anew, once."""
    cursor = sheet.createCursorByRange(sheet.getCellByPosition(col, row))
    cursor.collapseToCurrentArray()
    at = cursor.RangeAddress
    if (at.StartColumn, at.StartRow) in done:
        return
    done.add((at.StartColumn, at.StartRow))
    array = cursor.getArrayFormula()
    as_general(cursor, formats)
    cursor.setArrayFormula(array[1:-1] if array.startswith("{") and array.endswith("}") else array)


def enter_again(sheet, col, first, formulas, formats):
    """Formulas of one column, none of an array, entered anew from row first: in blocks around
    the noted cells, each of which is entered alone (a block put in drops its cells' notes). Where
    the save took the notes out of the workbook there are none, and the column goes in at once;
    a block reaches rows hidden by a filter too."""
    column = sheet.getCellRangeByPosition(col, first, col, first + len(formulas) - 1)
    as_general(column, formats)
    blocks, cells = around_notes(noted_cells(column), col, first, 1, len(formulas))
    for _, row, _, height in blocks:
        block = sheet.getCellRangeByPosition(col, row, col, row + height - 1)
        block.setFormulaArray(tuple((f,) for f in formulas[row - first:row - first + height]))
    for _, row in cells:
        sheet.getCellByPosition(col, row).setFormula(formulas[row - first])


def runs_to_enter(sheet):
    """The formula cells whose result the .xls filter may store as another kind: those with a text,
    and those with 0 or 1, which may be a Boolean; as runs (column, first row, last row)."""
    runs = []
    for at in sheet.queryFormulaCells(TEXT_RESULTS).RangeAddresses:
        runs += [(c, at.StartRow, at.EndRow) for c in range(at.StartColumn, at.EndColumn + 1)]
    for at in sheet.queryFormulaCells(NUMBER_RESULTS).RangeAddresses:
        values = sheet.getCellRangeByPosition(at.StartColumn, at.StartRow, at.EndColumn, at.EndRow).getDataArray()
        for c in range(at.EndColumn - at.StartColumn + 1):
            first = None
            for r in range(len(values) + 1):
                hit = r < len(values) and values[r][c] in (0, 1)
                if hit and first is None:
                    first = r
                elif not hit and first is not None:
                    runs.append((at.StartColumn + c, at.StartRow + first, at.StartRow + r - 1))
                    first = None
    return runs


def recalculate_as_entered(doc):
    """The formulas of every sheet whose results the .xls filter would store as another kind
    computed as if typed in, so that it stores each result as what it is. The filter stores a
    result by the kind the program found for the cell when it was entered; of a formula read from
    an .xls file it knows none, and stores a text or a Boolean result as a number (0, or 0 and 1).
    The program finds that kind only for a cell of the General format: those of the others are
    set to it meanwhile and then put back. A protected sheet takes no formula: it is left as it is.
    (Entering a long column of alike formulas takes the program time that grows with its square.)"""
    doc.calculateAll()  # the results after the write tell which cells to enter again
    formats = []
    automatic = doc.isAutomaticCalculationEnabled()  # the workbook keeps its own setting
    doc.enableAutomaticCalculation(False)
    for sheet in doc.Sheets:
        if sheet.isProtected():
            continue
        arrays = set()
        for col, first, last in runs_to_enter(sheet):
            formulas = [row[0] for row in sheet.getCellRangeByPosition(col, first, col, last).getFormulaArray()]
            start = 0
            for r, formula in enumerate(formulas + ["{"]):
                if not formula.startswith("{"):
                    continue
                if r > start:
                    enter_again(sheet, col, first + start, formulas[start:r], formats)
                if r < len(formulas):
                    enter_array_again(sheet, col, first + r, formats, arrays)
                start = r + 1
    doc.calculateAll()
    doc.enableAutomaticCalculation(automatic)
    for cells, direct, key in formats:
        if direct:
            cells.NumberFormat = key
        else:
            cells.setPropertyToDefault("NumberFormat")


def open_unseen(desktop, source, filter_name, read_only):
    """The workbook opened without a window, its macros and links left alone."""
    hidden = (prop("Hidden", True), prop("ReadOnly", read_only), prop("FilterName", filter_name),
              prop("MacroExecutionMode", 0), prop("UpdateDocMode", 0))
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, hidden)
    if doc is None or not doc.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
        fail("the spreadsheet program cannot open the workbook")
    return doc


def write(desktop, source, output, name, new, rows):
    doc = open_unseen(desktop, source, "MS Excel 97", False)
    try:
        sheets = doc.Sheets
        if new:
            if sheets.hasByName(name):
                fail("the workbook already has a sheet " + name)
            sheets.insertNewByName(name, sheets.Count)
        elif not sheets.hasByName(name):
            fail("the workbook has no sheet " + name)
        sheet = sheets.getByName(name)
        width = max((len(r) for r in rows), default=0)
        # The range in as few blocks as its notes allow; an empty text empties its cell, formats
        # and notes stay.
        if width:
            refuse_protected(sheet, width, len(rows))
            clear_array_cells(sheet, name, width, len(rows))
            data = [list(r) + [""] * (width - len(r)) for r in rows]
            area = sheet.getCellRangeByPosition(0, 0, width - 1, len(rows) - 1)
            blocks, cells = around_notes(noted_cells(area), 0, 0, width, len(rows))
            for col, row, w, h in blocks:
                sheet.getCellRangeByPosition(col, row, col + w - 1, row + h - 1).setDataArray(
                    tuple(tuple(r[col:col + w]) for r in data[row:row + h]))
            for col, row in cells:
                cell = sheet.getCellByPosition(col, row)
                if data[row][col]:
                    cell.setString(data[row][col])
                else:
                    cell.clearContents(CONTENTS)
        recalculate_as_entered(doc)
        # Locked, the program makes the boxes of the notes it stores without telling its views of each:
        # a fifth to a third less time for many notes (which still grows faster than their number).
        doc.addActionLock()
        doc.storeToURL(uno.systemPathToFileUrl(output), (prop("FilterName", "MS Excel 97"), prop("Overwrite", True)))
    finally:
        doc.close(True)


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def read_cells(path):
    """The cells a "compute" job names: (sheet name, column, row), 0-based."""
    with open(path, encoding="utf-8", errors="replace", newline="\n") as f:
        lines = f.read().split("\n")
    if lines[-1] != "":
        fail("the job file is incomplete")
    cells = []
    for line in lines[:-1]:
        name, _, cell = line.rpartition("\t")
        letters = cell.rstrip("0123456789")
        col = 0
        for ch in letters:
            col = col * 26 + ord(ch) - 64
        cells.append((unescape(name), col - 1, int(cell[len(letters):]) - 1))
    return cells


EXCEL_ERRORS = ("#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A")
# The program's errors for its own limits: a formula of more tokens than it takes (as a name
# reading another twice at each of many levels gives), a calculation past its stack or nested
# past its depth. Another program computes such a formula: its result is none.
OWN_LIMITS = (512, 514, 527)
LOGICAL = 1024  # com.sun.star.util.NumberFormat
ERROR_RESULTS = 4  # com.sun.star.sheet.FormulaResult
API_LANGUAGE, SPECIAL_GROUP, FUNCTIONS_GROUP = 6, 0, 16  # com.sun.star.sheet.FormulaLanguage, FormulaMapGroup
# com.sun.star.sheet.ReferenceFlags
COLUMN_RELATIVE, COLUMN_DELETED, ROW_RELATIVE, ROW_DELETED, SHEET_RELATIVE, SHEET_DELETED = 1, 2, 4, 8, 16, 32
SINGLE, COMPLEX = "com.sun.star.sheet.SingleReference", "com.sun.star.sheet.ComplexReference"
# Places of the special tokens in their group (com.sun.star.sheet.FormulaMapGroupSpecialOffset).
NAME_TOKEN, BAD_TOKEN, SPACES_TOKEN, WHITESPACE_TOKEN = 4, 7, 8, 13
NAME_DATA = "com.sun.star.sheet.NameToken"  # of a name's token, and of a table's
# The parts of a table that a structured reference names (Table1[[#Headers],[Wert]]).
TABLE_ITEMS = ("#ALL", "#HEADERS", "#DATA", "#TOTALS", "#THIS ROW")
# A sheet's formulas are read a box at a time: nearby ranges of them share a box while it holds
# at most twice their cells and SPARE_CELLS besides, and no box holds more than BOX_CELLS.
SPARE_CELLS, BOX_CELLS = 4096, 1 << 18
# The program parses at most 8,192 tokens at once, and a formula has no more tokens than
# characters: formulas are parsed joined, up to this many characters in one call.
PARSED_CHARACTERS = 6000
# A formula's text that may name only cells, columns and rows outright, its texts taken out; its
# terms, each with the bracket that makes it a call; a reference's part, as $Data.$B$2, B, or 2.
STRING = re.compile(r"\"(?:[^\"]|\"\")*\"")
PLAIN_TEXT = re.compile(r"[A-Za-z0-9_$.:;()+\-*/^&=<>%,\s]*")
TERM = re.compile(r"([A-Za-z0-9_$.:]+)(\s*\()?")
PART = re.compile(r"(?:\$?([A-Za-z_][A-Za-z0-9_]*)\.)?\$?([A-Z]{1,3})?\$?([0-9]+)?")
LAST_COLUMN, LAST_ROW = 16383, 1048575
# An area of at most this many cells is looked at cell by cell, a larger one as a whole.
FEW_CELLS = 64
# A bad token is a word the program reads as no name of its own: one called as a function holds
# what it does not know for sure, as does a sheet's name before a range's colon (the first sheet
# of a 3-D reference over whole columns or rows, Andere:Dritte!H:H, which LibreOffice 7.4 reads
# as a name it does not have, "andere", beside the range $Dritte.H:H); another may be how a text
# shows a reference to a deleted cell.
CALLED, WORD = 2, 1
PLAIN_NAME = re.compile(r"^[A-Za-z_\\][A-Za-z0-9_.\\?]*$")
# A formula's text as the program gives it: its texts and quoted sheet names ('a b'.A1), which
# show nothing of what it reads; the characters of references, numbers and operators; its
# words, each with the bracket that makes it a call or the colon that makes it a range's start;
# a number.
QUOTED = re.compile(r"\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'(?=\.)")
ODD = re.compile(r"[^A-Za-z0-9_\s$.:;()+\-*/^&=<>%,{}|~?\\]")
WORDS = re.compile(r"([\w.\\?]+)\s*([(:]?)")
NUMBER = re.compile(r"[0-9]*\.?[0-9]+(?:E[0-9]*)?|[0-9]+\.", re.IGNORECASE)
# The functions that sum their third argument at their first's size (SUMIF's sum range at its
# criteria range's height and width, from its own first cell, whatever its written size), as
# LibreOffice and Excel do. The ...IFS functions take their ranges as written (they give #VALUE!
# where those differ in size), as gnumeric takes SUMIF's.
SIZED = ("SUMIF", "AVERAGEIF")
# The function that reads its third argument, a result vector, at its second's length, from its
# own first cell, whatever its written size: down a column of more than one cell, else along its
# row (a single cell too), as LibreOffice reads it; a block gives an error, whatever it holds.
LOOKUP = "LOOKUP"


def boxes(ranges):
    """The ranges (first column, first row, last column, last row) of a sheet's formulas as boxes
    to read at once, each with the ranges it holds. Formulas scattered over rows, as a chain
    between sheets leaves them, are as many ranges: read one by one, each would be a call."""
    pieces = []
    for c1, r1, c2, r2 in ranges:
        step = max(1, BOX_CELLS // (c2 - c1 + 1))
        pieces += [(c1, r, c2, min(r + step - 1, r2)) for r in range(r1, r2 + 1, step)]
    out = []
    for piece in sorted(pieces, key=lambda a: (a[1], a[0])):
        c1, r1, c2, r2 = piece
        cells = (c2 - c1 + 1) * (r2 - r1 + 1)
        if out:
            (b1, s1, b2, s2), held, count = out[-1]
            box = (min(b1, c1), s1, max(b2, c2), max(s2, r2))
            if (box[2] - box[0] + 1) * (box[3] - box[1] + 1) <= min(2 * (count + cells) + SPARE_CELLS, BOX_CELLS):
                held.append(piece)
                out[-1] = (box, held, count + cells)
                continue
        out.append((piece, [piece], cells))
    return [(box, held) for box, held, _ in out]


def bare(formula):
    """The formula's text without its "=", or the braces of an array formula."""
    if formula.startswith("{=") and formula.endswith("}"):
        return formula[2:-1]
    return formula[1:] if formula.startswith("=") else formula


def place(ref, sheet, col, row):
    """Where a reference of the tokens of cell (column, row) of the sheet points: (sheet, column,
    row), None where it was deleted. A name's relative reference is taken from the cell reading it."""
    if ref.Flags & (COLUMN_DELETED | ROW_DELETED | SHEET_DELETED):
        return None
    return (sheet + ref.RelativeSheet if ref.Flags & SHEET_RELATIVE else ref.Sheet,
            col + ref.RelativeColumn if ref.Flags & COLUMN_RELATIVE else ref.Column,
            row + ref.RelativeRow if ref.Flags & ROW_RELATIVE else ref.Row)


def ref_area(token, sheet, col, row):
    """The area a reference's token (SINGLE or COMPLEX) names, as (first sheet, first column,
    first row, last sheet, last column, last row), taken from the cell (column, row) of the sheet
    as place does; None where it was deleted."""
    data = token.Data
    ends = [place(r, sheet, col, row) for r in
            ((data, data) if data.typeName == SINGLE else (data.Reference1, data.Reference2))]
    return None if None in ends else tuple(map(min, *ends)) + tuple(map(max, *ends))


def arguments(items, start, opens, closes, sep):
    """The spans (first, end) of a call's arguments, from its items (a formula's characters, or
    its tokens' operation codes) from start on, just after the call's opening bracket: up to the
    bracket that closes it, split at its separators outside other brackets."""
    spans, depth = [], 0
    for j in range(start, len(items)):
        if items[j] in opens:
            depth += 1
        elif items[j] in closes:
            if not depth:
                return spans + [(start, j)]
            depth -= 1
        elif not depth and items[j] == sep:
            spans.append((start, j))
            start = j + 1
    return spans


def summed_area(criteria, summed):
    """The area a SIZED function sums: its sum range's first cell at its criteria range's height
    and width, within the sheet."""
    s1, c1, r1, s2 = summed[:4]
    return (s1, c1, r1, s2, min(c1 + criteria[4] - criteria[1], LAST_COLUMN),
            min(r1 + criteria[5] - criteria[2], LAST_ROW))


def looked_up_area(lookup, result):
    """The area LOOKUP reads of its result vector (an area): from its first cell at the lookup
    vector's length, the longer side of the lookup vector's area, or to the sheet's end where
    that is None (its length not known here), within the sheet; a block as it is."""
    s1, c1, r1, s2, c2, r2 = result
    length = LAST_ROW + 1 if lookup is None else max(lookup[4] - lookup[1], lookup[5] - lookup[2]) + 1
    if c1 == c2 and r1 < r2:
        return (s1, c1, r1, s2, c2, min(r1 + length - 1, LAST_ROW))
    if r1 == r2:
        return (s1, c1, r1, s2, min(c1 + length - 1, LAST_COLUMN), r2)
    return result


def relative(tokens):
    """Whether the tokens hold a reference taken from the cell that reads them."""
    for t in tokens:
        kind = getattr(t.Data, "typeName", "")
        refs = (t.Data,) if kind == SINGLE else (t.Data.Reference1, t.Data.Reference2) if kind == COMPLEX else ()
        if any(r.Flags & (COLUMN_RELATIVE | ROW_RELATIVE | SHEET_RELATIVE) for r in refs):
            return True
    return False


class WideAreas:
    """Areas too large to look at cell by cell, found by a cell they hold. Each sheet's areas are
    kept in blocks of rows and of columns as large as the area's own span rounded up to a power
    of two, so that an area lies in at most two blocks each way and a cell looks in one block
    for each size of area the sheet has: finding the areas that hold a cell costs about their
    number, not that of all the areas."""

    def __init__(self):
        self.sizes = {}  # sheet: {(row size, column size) as powers of two: {(row block, column block): {area}}}

    def blocks(self, area):
        s1, c1, r1, s2, c2, r2 = area
        rows, cols = (r2 - r1).bit_length(), (c2 - c1).bit_length()
        for s in range(s1, s2 + 1):
            on = self.sizes.setdefault(s, {}).setdefault((rows, cols), {})
            for at in {(r >> rows, c >> cols) for r in (r1, r2) for c in (c1, c2)}:
                yield on, at

    def add(self, area):
        for on, at in self.blocks(area):
            on.setdefault(at, set()).add(area)

    def remove(self, area):
        for on, at in self.blocks(area):
            on[at].discard(area)

    def holding(self, sheet, col, row):
        """The areas that hold the cell."""
        found = []
        for (rows, cols), on in self.sizes.get(sheet, {}).items():
            for area in on.get((row >> rows, col >> cols), ()):
                if area[1] <= col <= area[4] and area[2] <= row <= area[5]:
                    found.append(area)
        return found


class Everything:
    """Holds every cell."""

    def __contains__(self, cell):
        return True


def shown(word, texts):
    """Whether the word of a formula (in upper case) is one of the names' texts, or one after a
    sheet's name."""
    parts = word.split(".")
    return any(".".join(parts[i:]) in texts for i in range(len(parts)))


class Unknown:
    """What of a workbook's formulas the program does not know: a function or a form of reference
    (its token is "bad"; a plain name it does not have is not, its #NAME? is right), or a name
    called as a function, as a name holding a LAMBDA is; a formula holds it too where a name it
    reads does, at any depth. Such a formula's result is the program's failure, not the
    workbook's, whatever it gives, an error or what it falls back to where the formula catches
    one: it is no result, nor is that of a formula reading one, at any depth, through cells,
    names and tables' structured references on any sheet; and where the workbook holds any,
    #NAME? anywhere may come from it.
    Each call to the program is a round trip, which a loaded machine makes slow: each sheet's
    formulas are read a box at a time, many formulas parsed in one call, each name's and table's
    tokens asked for once, and what reads what is followed here, never asked of the program hop
    by hop. A workbook none of whose formulas' texts may show such a function costs a few calls
    per sheet."""

    def __init__(self, doc):
        self.doc = doc
        self.sheets = {}
        self.reaching = None
        mapper = doc.createInstance("com.sun.star.sheet.FormulaOpCodeMapper")
        special = mapper.getAvailableMappings(API_LANGUAGE, SPECIAL_GROUP)
        self.name, self.bad = special[NAME_TOKEN].Token.OpCode, special[BAD_TOKEN].Token.OpCode
        self.spaces = {special[SPACES_TOKEN].Token.OpCode, special[WHITESPACE_TOKEN].Token.OpCode}
        self.open, self.close, self.sep, self.table_open, self.table_close, self.range = (
            m.OpCode for m in mapper.getMappings(("(", ")", ";", "[", "]", ":"), API_LANGUAGE))
        self.sized = {m.OpCode for m in mapper.getMappings(SIZED, API_LANGUAGE)}
        self.lookup = mapper.getMappings((LOOKUP,), API_LANGUAGE)[0].OpCode
        self.sheet_names = {n: i for i, n in enumerate(doc.Sheets.ElementNames)}
        self.sheet_words = {n.upper() for n in self.sheet_names}
        self.items = {m.OpCode: item for m, item in zip(mapper.getMappings(TABLE_ITEMS, API_LANGUAGE), TABLE_ITEMS)}
        self.functions = {m.Name.upper() for m in mapper.getAvailableMappings(API_LANGUAGE, FUNCTIONS_GROUP)}
        self.parser = None
        self.texts = None
        self.tokens = {}
        self.holding_cells = None
        self.anywhere = None
        self.names = None
        self.holding = self.holding_texts = None
        self.below = {}
        self.fixed = {}
        self.tables = None

    def named(self):
        """The workbook's names, its own and its sheets', by what a name's token gives of it: (its
        sheet's index, -1 for the workbook's; its index), each as its text and its tokens."""
        if self.names is None:
            lists = [(-1, self.doc.NamedRanges)] + list(enumerate(sheet.NamedRanges for sheet in self.doc.Sheets))
            self.names = {}
            for sheet, names in lists:
                for n in names.ElementNames:
                    name = names.getByName(n)
                    self.names[sheet, name.TokenIndex] = (n, name.getTokens())
        return self.names

    def held(self, tokens):
        """How surely the tokens themselves hold what the program does not know (CALLED, WORD or
        0), and the names they read."""
        tokens = [t for t in tokens if t.OpCode not in self.spaces]
        read, found = set(), 0
        for i, t in enumerate(tokens):
            after = tokens[i + 1].OpCode if i + 1 < len(tokens) else None
            called = after == self.open
            if t.OpCode == self.bad:
                if called or (after == self.range and isinstance(t.Data, str) and t.Data.upper() in self.sheet_words):
                    return CALLED, read
                if not PLAIN_NAME.match(t.Data if isinstance(t.Data, str) else ""):
                    found = WORD
            if t.OpCode == self.name:
                if called:
                    return CALLED, read
                read.add((t.Data.Sheet, t.Data.Index))
        return found, read

    def holding_names(self):
        """The keys of the names that hold it, at any depth (their texts, in upper case, in
        holding_texts). Each name's tokens are looked at once and what holds it is passed up to
        the names that read it: a walk down from each name would look at a name once for each way
        of reaching it, twice as often at each level of names that read the one below twice."""
        if self.holding is None:
            readers, holding = {}, []
            for key, (_, tokens) in self.named().items():
                holds, read = self.held(tokens)
                if holds:
                    holding.append(key)
                for k in read:
                    readers.setdefault(k, []).append(key)
            reached, found = set(holding), holding
            while found:
                for reader in readers.get(found.pop(), ()):
                    if reader not in reached:
                        reached.add(reader)
                        found.append(reader)
            self.holding = reached
            self.holding_texts = {self.named()[key][0].upper() for key in reached}
        return self.holding

    def in_tokens(self, tokens):
        """How surely the tokens hold what the program does not know, themselves or through a name
        they read: CALLED, WORD or 0."""
        holds, read = self.held(tokens)
        return CALLED if holds == CALLED or not read.isdisjoint(self.holding_names()) else holds

    def may_show(self, formula):
        """Whether the formula's text (as the program gives it) may show it: a character that no
        reference, number or operator has, a word outside ASCII or one that begins as no name
        and is no number, a call of what is no function the program has, a sheet's name before a
        range's colon, or a name holding it (a sheet's name shown before it). Only then are its
        tokens looked at: most formulas show plainly that they hold none."""
        text = QUOTED.sub(" ", formula)
        if ODD.search(text):
            return True
        self.holding_names()  # and so holding_texts
        for word, mark in WORDS.findall(text):
            upper = word.upper()
            if not word.isascii() or (word[0] in "0123456789.?" and not NUMBER.fullmatch(word)):
                return True
            if mark == "(" and upper not in self.functions:
                return True
            if mark == ":" and upper in self.sheet_words:
                return True
            if shown(upper, self.holding_texts):
                return True
        return False

    def sheet(self, index):
        """The sheet of that index, asked for once."""
        if index not in self.sheets:
            self.sheets[index] = self.doc.Sheets.getByIndex(index)
        return self.sheets[index]

    def formulas(self):
        """The texts of every sheet's formulas, by (sheet index, column, row)."""
        if self.texts is None:
            self.texts = {}
            for index in range(self.doc.Sheets.Count):
                sheet = self.sheet(index)
                found = [(at.StartColumn, at.StartRow, at.EndColumn, at.EndRow)
                         for at in sheet.queryContentCells(FORMULAS).RangeAddresses]
                for (b1, s1, b2, s2), held in boxes(found):
                    lines = sheet.getCellRangeByPosition(b1, s1, b2, s2).getFormulaArray()
                    for c1, r1, c2, r2 in held:
                        for row in range(r1, r2 + 1):
                            line = lines[row - s1]
                            for col in range(c1, c2 + 1):
                                self.texts[index, col, row] = line[col - b1]
        return self.texts

    def parts(self, tokens, count):
        """The tokens of count formulas parsed joined as "(first);(second)...", each formula's
        own; None where they do not split so."""
        out, part, depth = [], [], 0
        for t in tokens:
            if depth == 0 and t.OpCode == self.sep:
                out.append(part)
                part = []
                continue
            depth += (t.OpCode == self.open) - (t.OpCode == self.close)
            if depth < 0:
                return None
            part.append(t)
        out.append(part)
        if len(out) != count or any(len(p) < 2 or p[0].OpCode != self.open or p[-1].OpCode != self.close
                                    for p in out):
            return None
        return [p[1:-1] for p in out]

    def parse(self, cells):
        """The tokens of the formulas of the cells (sheet index, column, row) put in tokens, each
        with the column and row its relative references are taken from. The program's parser
        reads many formulas joined, at their sheet's A1, where a reference's text names its cell
        outright; a group that does not split into its formulas is halved, and a formula that
        does not parse alone gives the cell's own tokens."""
        if self.parser is None:
            self.parser = self.doc.createInstance("com.sun.star.sheet.FormulaParser")
        texts, by_sheet = self.formulas(), {}
        for cell in cells:
            if cell not in self.tokens:
                by_sheet.setdefault(cell[0], []).append(cell)
        for index, on in by_sheet.items():
            at = uno.createUnoStruct("com.sun.star.table.CellAddress", index, 0, 0)
            groups, group, size = [], [], 0
            for cell in on:
                body = bare(texts[cell])
                if group and size + len(body) + 3 > PARSED_CHARACTERS:
                    groups.append(group)
                    group, size = [], 0
                group.append((cell, body))
                size += len(body) + 3
            groups.append(group)
            while groups:
                if late():
                    raise Late()
                group = groups.pop()
                split = self.parts(self.parser.parseFormula(";".join("(%s)" % body for _, body in group), at),
                                   len(group))
                if split is not None:
                    for (cell, _), tokens in zip(group, split):
                        self.tokens[cell] = (tokens, 0, 0)
                elif len(group) > 1:
                    groups += [group[:len(group) // 2], group[len(group) // 2:]]
                else:
                    _, col, row = cell = group[0][0]
                    self.tokens[cell] = (self.sheet(index).getCellByPosition(col, row).getTokens(), col, row)
        return self.tokens

    def holding_formulas(self):
        """The formula cells (sheet index, column, row) whose formulas hold it, themselves or
        through a name they read. Only formulas whose texts may show it are parsed; one whose
        only sign is a word the program reads as no name (as the text of a reference to a deleted
        cell may be) is judged by the cell's own tokens."""
        if self.holding_cells is None:
            suspect, last, shows = [], None, False
            for cell, formula in self.formulas().items():
                if late():
                    raise Late()
                if formula != last:  # a row filled with one formula gives one text
                    last, shows = formula, self.may_show(formula)
                if shows:
                    suspect.append(cell)
            self.holding_cells, parsed = set(), self.parse(suspect)
            for cell, (tokens, col, row) in ((cell, parsed[cell]) for cell in suspect):
                holds = self.in_tokens(tokens)
                if holds == WORD and (col, row) == (0, 0):
                    holds = self.in_tokens(self.sheet(cell[0]).getCellByPosition(cell[1], cell[2]).getTokens())
                if holds:
                    self.holding_cells.add(cell)
        return self.holding_cells

    def listed_tables(self):
        """The workbook's tables, by the index their tokens give: (sheet, first column, first
        row, last column, last row, header rows, totals rows)."""
        if self.tables is None:
            self.tables, ranges = {}, self.doc.DatabaseRanges
            for n in ranges.ElementNames:
                table = ranges.getByName(n)
                at = table.DataArea
                self.tables[table.TokenIndex] = (at.Sheet, at.StartColumn, at.StartRow, at.EndColumn, at.EndRow,
                                                 int(table.ContainsHeader), int(table.TotalsRow))
        return self.tables

    def table_area(self, key, group, sheet, col, row, this_row):
        """The area a structured reference reads: the table of that key, its parts and columns
        named by the tokens of the brackets after it (its data where they name none); () for
        none, None for a table the workbook does not list."""
        table = self.listed_tables().get(key)
        if table is None:
            return None
        s, c1, r1, c2, r2, header, totals = table
        spans = {"#ALL": (r1, r2), "#HEADERS": (r1, r1 + header - 1), "#DATA": (r1 + header, r2 - totals),
                 "#TOTALS": (r2 - totals + 1, r2), "#THIS ROW": (this_row, this_row)}
        rows = [spans[item] for item in ({self.items[t.OpCode] for t in group if t.OpCode in self.items}
                                         or {"#DATA"})]
        rows = [(a, b) for a, b in rows if a <= b]
        cols = [at[1] for at in (place(t.Data, sheet, col, row) for t in group
                                 if getattr(t.Data, "typeName", "") == SINGLE) if at]
        if not rows:
            return ()
        return (s, min(cols, default=c1), min(a for a, _ in rows), s, max(cols, default=c2), max(b for _, b in rows))

    def brackets(self, tokens, i):
        """Where the brackets of a table's token end that begin at i: i where none do."""
        depth = 0
        while i < len(tokens) and (depth or tokens[i].OpCode == self.table_open):
            depth += (tokens[i].OpCode == self.table_open) - (tokens[i].OpCode == self.table_close)
            i += 1
            if not depth:
                break
        return i

    def read(self, tokens, sheet, col, row, own):
        """The areas the tokens read themselves, (first sheet, first column, first row, last
        sheet, last column, last row), their relative references taken from the cell (column,
        row) of the sheet, those of the names they read and a table's row from the formula's own
        cell own (column, row), a sum range or a result vector at the size the program reads it;
        None where they read a table the workbook does not list, or a range at a size not known
        here. And the keys of the names they read."""
        tokens = [t for t in tokens if t.OpCode not in self.spaces]
        this_row = own[1]
        sums = self.sums(tokens, sheet, col, row, own)
        if sums is None:
            return None, []
        areas, names, i = [], [], 0
        while i < len(tokens):
            if i in sums:
                i, summed = sums[i]
                areas.append(summed)
                continue
            t = tokens[i]
            i += 1
            kind = getattr(t.Data, "typeName", "")
            if t.OpCode == self.name:
                names.append((t.Data.Sheet, t.Data.Index))
            elif kind == NAME_DATA:  # a table, with its brackets if it has them
                end = self.brackets(tokens, i)
                found = self.table_area(t.Data.Index, tokens[i:end], sheet, col, row, this_row)
                i = end
                if found is None:
                    return None, names
                if found:
                    areas.append(found)
            elif kind in (SINGLE, COMPLEX):
                found = ref_area(t, sheet, col, row)
                if found is not None:
                    areas.append(found)
        return areas, names

    def lone_area(self, tokens, sheet, col, row, own, seen=()):
        """The one area an argument's tokens name outright: a reference, its relative parts taken
        from the cell (column, row) of the sheet, a table's part, or a name holding one (itself,
        or through names), whose relative parts and table rows are taken from the formula's own
        cell own (column, row), as the program takes them; None for any other argument."""
        if not tokens:
            return None
        t = tokens[0]
        kind = getattr(t.Data, "typeName", "")
        if t.OpCode == self.name:
            key = (t.Data.Sheet, t.Data.Index)
            if len(tokens) > 1 or key not in self.named() or key in seen:
                return None
            return self.lone_area([u for u in self.named()[key][1] if u.OpCode not in self.spaces],
                                  sheet, own[0], own[1], own, seen + (key,))
        if kind == NAME_DATA and self.brackets(tokens, 1) == len(tokens):  # a table, with its brackets
            return self.table_area(t.Data.Index, tokens[1:], sheet, col, row, own[1]) or None
        if kind in (SINGLE, COMPLEX) and len(tokens) == 1:
            return ref_area(t, sheet, col, row)
        return None

    def sums(self, tokens, sheet, col, row, own):
        """The sum ranges of the tokens' calls of SIZED functions and the result vectors of their
        calls of LOOKUP, by the place of their first token: where their tokens end, and the area
        the program reads (summed_area, looked_up_area). None where the criteria range, the sum
        range or the result vector is other than one named outright (lone_area), whose size is
        not known here (a result vector that reads nothing, an array of constants, is read as it
        is); a lookup vector other than one named outright is taken to reach the sheet's end."""
        found, ops = {}, [t.OpCode for t in tokens]
        for i, op in enumerate(ops):
            if (op not in self.sized and op != self.lookup) or ops[i + 1:i + 2] != [self.open]:
                continue
            args = arguments(ops, i + 2, (self.open, self.table_open), (self.close, self.table_close), self.sep)
            if len(args) < 3:
                continue  # no sum range or result vector: the ranges are read as they are
            looked = op == self.lookup
            first, third = (self.lone_area(tokens[a:b], sheet, col, row, own)
                            for a, b in (args[1 if looked else 0], args[2]))
            if looked:
                if third is not None:
                    found[args[2][0]] = (args[2][1], looked_up_area(first, third))
                elif any(t.OpCode == self.name or getattr(t.Data, "typeName", "") in (SINGLE, COMPLEX, NAME_DATA)
                         for t in tokens[args[2][0]:args[2][1]]):
                    return None  # an array it computes from what it reads, at a length not known here
                continue
            if first is None or third is None:
                return None
            found[args[2][0]] = (args[2][1], summed_area(first, third))
        return found

    def name_areas(self, key, sheet, col, row):
        """The areas a name reads, itself and through the names it reads at any depth (each
        looked at once), for the formula of the cell (column, row) of the sheet; None where it
        reads a table the workbook does not list. Those of a name with no relative reference
        are taken once for every formula."""
        if key in self.fixed:
            return self.fixed[key]
        if key not in self.below:
            lists, seen, todo = [], {key}, [key]
            while todo:
                at = todo.pop()
                if at in self.named():
                    lists.append(self.named()[at][1])
                    for k in ((t.Data.Sheet, t.Data.Index) for t in lists[-1] if t.OpCode == self.name):
                        if k not in seen:
                            seen.add(k)
                            todo.append(k)
            this_row = {op for op, item in self.items.items() if item == "#THIS ROW"}
            self.below[key] = (lists, any(relative(tokens) or any(t.OpCode in this_row for t in tokens)
                                          for tokens in lists))
        lists, moves = self.below[key]
        areas = []
        for tokens in lists:
            found, _ = self.read(tokens, sheet, col, row, (col, row))
            if found is None:
                return None
            areas += found
        if not moves:
            self.fixed[key] = areas
        return areas

    def plain_areas(self, index, formula):
        """The areas the formula of a cell of the sheet of that index reads, from its text alone:
        where that shows only numbers, texts, operators, calls of the program's functions and
        cells, columns or rows named outright (its sheet's or another's, by a name needing no
        quotes), a sum range at the size the program sums it (summed_area) where the criteria
        range and it are each one such reference, a result vector at the length the program
        reads it (looked_up_area) where it is one such reference; else None."""
        if "'" in formula:
            return None
        text = STRING.sub(" ", bare(formula))
        if not PLAIN_TEXT.fullmatch(text):
            return None
        areas, spans, sized, looked = [], {}, [], []
        for found in TERM.finditer(text):
            term, called = found.groups()
            if called:
                if term.upper() not in self.functions:
                    return None
                if term.upper() in SIZED:
                    sized.append(found.end())
                elif term.upper() == LOOKUP:
                    looked.append(found.end())
                continue
            if NUMBER.fullmatch(term):
                continue
            ends, sheet = [], index
            for part in term.split(":"):
                m = PART.fullmatch(part)
                if len(ends) == 2 or not m or not (m.group(2) or m.group(3)):
                    return None
                sheet = sheet if m.group(1) is None else self.sheet_names.get(m.group(1))
                col = row = None
                if m.group(2):
                    col = 0
                    for ch in m.group(2):
                        col = col * 26 + ord(ch) - 64
                    col -= 1
                if m.group(3):
                    row = int(m.group(3)) - 1
                if sheet is None or (col or 0) > LAST_COLUMN or not 0 <= (row or 0) <= LAST_ROW:
                    return None
                ends.append((sheet, col, row))
            if len(ends) == 1 and None in ends[0] or len(ends) == 2 and (
                    ends[0][0] != ends[1][0] or (ends[0][1] is None) != (ends[1][1] is None)
                    or (ends[0][2] is None) != (ends[1][2] is None)):
                return None  # a lone column or row is a name; a 3-D range is left to the parser
            (s, c1, r1), (_, c2, r2) = ends[0], ends[-1]
            if c1 is None:
                c1, c2 = 0, LAST_COLUMN
            if r1 is None:
                r1, r2 = 0, LAST_ROW
            spans[found.span()] = len(areas)
            areas.append((s, min(c1, c2), min(r1, r2), s, max(c1, c2), max(r1, r2)))

        def lone(span):  # the area an argument is, by its place in areas
            a, b = span
            return spans.get((a + len(text[a:b]) - len(text[a:b].lstrip()), len(text[:b].rstrip())))

        for start in sized:
            args = arguments(text, start, "(", ")", ";")
            if len(args) < 3:
                continue  # no sum range: the criteria range is summed as it is
            criteria, summed = lone(args[0]), lone(args[2])
            if criteria is None or summed is None:
                return None
            areas[summed] = summed_area(areas[criteria], areas[summed])
        for start in looked:
            args = arguments(text, start, "(", ")", ";")
            if len(args) < 3:
                continue  # no result vector: the array is read as it is
            lookup, result = lone(args[1]), lone(args[2])
            if result is None:
                return None
            areas[result] = looked_up_area(None if lookup is None else areas[lookup], areas[result])
        return areas

    def reaches(self, index, col, row):
        """Whether the formula of the cell (column, row) of the sheet of that index holds it, or
        reads one that does, at any depth."""
        if self.reaching is None:
            try:
                self.reaching = self.reaching_cells()
            except Late:  # what the formulas read is not known in time: each is taken to reach it
                self.reaching = Everything()
        return (index, col, row) in self.reaching

    def reaching_cells(self):
        """The formula cells (sheet index, column, row) that hold it or read one that does, at
        any depth, through cells, names and tables on any sheet. Where one holds it, what every
        formula reads is known, from its text where that names only cells, columns and rows
        (most do: parsing a formula costs the program's parser and the bridge more than reading
        its text), else from its tokens, each formula's once; then the cells that hold it are
        followed up to their readers, at any depth. An area too large to look at cell by cell is
        found by the cells it holds (WideAreas) and followed once, when the first of them is
        reached: a chain through such areas costs what one through single cells does. Raises
        Late where the time for results runs out first."""
        reached = set(self.holding_formulas())
        if not reached:
            return reached
        texts, read, rest, last, areas = self.formulas(), {}, [], None, None
        for cell, formula in texts.items():
            if cell not in reached:
                if late():
                    raise Late()
                if (cell[0], formula) != last:  # a row filled with one formula gives one text
                    last, areas = (cell[0], formula), self.plain_areas(cell[0], formula)
                if areas is None:
                    rest.append(cell)
                else:
                    read[cell] = areas
        parsed = self.parse(rest)
        for cell in rest:
            tokens, col, row = parsed[cell]
            areas, names = self.read(tokens, cell[0], col, row, cell[1:])
            for key in names if areas is not None else ():
                more = self.name_areas(key, *cell)
                areas = None if more is None else areas + more
                if areas is None:
                    break
            if areas is None:  # what it reads is not known: taken to hold it
                reached.add(cell)
            else:
                read[cell] = areas
        readers, wide, index = {}, {}, WideAreas()
        for cell, areas in read.items():
            if late():
                raise Late()
            for area in areas:
                s1, c1, r1, s2, c2, r2 = area
                if (s2 - s1 + 1) * (c2 - c1 + 1) * (r2 - r1 + 1) > FEW_CELLS:
                    if area not in wide:
                        wide[area] = []
                        index.add(area)
                    wide[area].append(cell)
                    continue
                for at in ((s, c, r) for s in range(s1, s2 + 1) for c in range(c1, c2 + 1) for r in range(r1, r2 + 1)):
                    if at in texts:
                        readers.setdefault(at, []).append(cell)
        todo = list(reached)
        while todo:
            if late():
                raise Late()
            cell = todo.pop()
            found = readers.get(cell, [])
            for area in index.holding(*cell) if wide else ():
                index.remove(area)
                found = found + wide.pop(area)
            for reader in found:
                if reader not in reached:
                    reached.add(reader)
                    todo.append(reader)
        return reached

    def in_workbook(self):
        """Whether a name of the workbook, its own or a sheet's, or a formula that gives an error
        holds one."""
        if self.anywhere is None:
            try:
                held = self.holding_formulas()
            except Late:
                held = Everything()
            self.anywhere = bool(self.holding_names()) or isinstance(held, Everything) or any(
                (index, col, row) in held for index in range(self.doc.Sheets.Count) if held
                for at in self.sheet(index).queryFormulaCells(ERROR_RESULTS).RangeAddresses
                for row in range(at.StartRow, at.EndRow + 1) for col in range(at.StartColumn, at.EndColumn + 1))
        return self.anywhere


def strips(cells):
    """The cells (column, row) as runs down their columns: [column, first row, last row]."""
    runs = []
    for col, row in sorted(set(cells)):
        if runs and runs[-1][0] == col and runs[-1][2] == row - 1:
            runs[-1][2] = row
        else:
            runs.append([col, row, row])
    return runs


def sheet_results(doc, sheet, index, cells, unknown):
    """The results of the cells (column, row) of a sheet (of that index) as the kinds and texts a
    workbook stores: a formula's by what it computed, a Boolean where the program gave the cell
    its Boolean format; an error the program has no name for in the workbook's format is #VALUE!;
    none where the program does not know what the formula needs, or what a cell it reads needs
    (unknown), whatever it computed, or gave an error of its own limits. The others are read a
    box of nearby cells at a time: each call to the program is a round trip, which a loaded
    machine makes slow, and cells scattered over rows would cost a few each."""
    results, kinds, rest = {}, {}, []
    for col, row in cells:
        if unknown.reaches(index, col, row):
            results[col, row] = ("", "")
        else:
            rest.append((col, row))
    for (b1, s1, b2, s2), held in boxes([(col, first, col, last) for col, first, last in strips(rest)]):
        if late():
            results.update(((col, row), ("", "")) for col, first, _, last in held for row in range(first, last + 1))
            continue
        box = sheet.getCellRangeByPosition(b1, s1, b2, s2)
        data, formulas = box.getDataArray(), box.getFormulaArray()
        formats = None
        for col, first, _, last in held:
            for row in range(first, last + 1):
                value, formula = data[row - s1][col - b1], formulas[row - s1][col - b1]
                if formula == "":
                    results[col, row] = ("", "")
                elif value is None and late():
                    results[col, row] = ("", "")
                elif value is None:
                    cell = sheet.getCellByPosition(col, row)
                    shown = cell.getString()
                    if ((shown not in EXCEL_ERRORS and cell.getError() in OWN_LIMITS)
                            or (shown == "#NAME?" and unknown.in_workbook())):
                        results[col, row] = ("", "")
                    else:
                        results[col, row] = ("e", shown if shown in EXCEL_ERRORS else "#VALUE!")
                elif isinstance(value, str):
                    results[col, row] = ("str", value)
                else:
                    if value in (0, 1):
                        if formats is None:
                            ranges = box.getCellFormatRanges()
                            formats = [(at.StartColumn, at.StartRow, at.EndColumn, at.EndRow, part.NumberFormat)
                                       for part, at in ((part, part.getRangeAddress()) for part in
                                                        (ranges.getByIndex(k) for k in range(ranges.getCount())))]
                        key = next((f for c1, r1, c2, r2, f in formats if c1 <= col <= c2 and r1 <= row <= r2), 0)
                        if key not in kinds:
                            kinds[key] = doc.NumberFormats.getByKey(key).Type
                        if kinds[key] & LOGICAL:
                            results[col, row] = ("b", "%d" % value)
                            continue
                    text = repr(value)
                    results[col, row] = ("n", text[:-2] if text.endswith(".0") else text)
    return results


def compute(desktop, source, output, cells):
    doc = open_unseen(desktop, source, "Calc MS Excel 2007 XML", True)
    try:
        doc.calculateAll()
        sheets, results = doc.Sheets, {}
        names, asked = sheets.ElementNames, dict.fromkeys(name for name, _, _ in cells)
        for name in asked:
            if name not in names:
                fail("the workbook has no sheet " + name)
        unknown = Unknown(doc)
        for name in asked:
            results[name] = sheet_results(doc, sheets.getByName(name), names.index(name),
                                          [(col, row) for n, col, row in cells if n == name], unknown)
        lines = [kind + "\t" + escape(text) + "\n" for kind, text in
                 (results[name][col, row] for name, col, row in cells)]
    finally:
        doc.close(True)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(lines))


def main():
    if len(sys.argv) not in (8, 9) or sys.argv[8:] not in ([], ["write"], ["compute"]):
        fail("usage: soffice profile-url pipe workbook output job temp-folder [write|compute]")
    soffice, profile, pipe, source, output, job, temp = sys.argv[1:8]
    action = sys.argv[8] if len(sys.argv) == 9 else "write"
    if action == "write":
        name, new, rows = read_job(job)
    else:
        cells = read_cells(job)
    try:
        set_up_profile(profile)
    except OSError as e:
        fail("the spreadsheet program's profile cannot be made: %s" % e)
    office = subprocess.Popen([soffice, "--headless", "--invisible", "--nologo", "--norestore", "--nolockcheck",
                               "--nodefault", "-env:UserInstallation=" + profile,
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdin=subprocess.DEVNULL, env=office_environment(temp))
    try:
        context = connect(office, pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        try:
            if action == "write":
                write(desktop, source, output, name, new, rows)
            else:
                compute(desktop, source, output, cells)
        finally:
            try:
                desktop.terminate()
            except Exception:
                pass  # the program goes as the bridge closes
    except SystemExit:
        raise
    except Exception as e:
        fail("the spreadsheet program failed: %s" % (getattr(e, "Message", "") or str(e)))
    finally:
        try:
            office.wait(timeout=max(1, min(30, END_SECONDS - (time.monotonic() - STARTED))))
        except subprocess.TimeoutExpired:
            office.kill()


main()
