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
#   depth, is none, whatever it gives instead; so is one past its own limits. The job file: a line
#   per cell, the sheet's name, a tab and the cell's name ("D4").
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
LOOKED_AT = 500
# Below this many formulas their tokens cost fewer calls than asking what they read, halved.
FEW_FORMULAS = 4
PLAIN_NAME = re.compile(r"^[A-Za-z_\\][A-Za-z0-9_.\\?]*$")
# A formula's text as the program gives it: its texts and quoted sheet names ('a b'.A1), which
# show nothing of what it reads; the characters of references, numbers and operators; its
# words, each with the bracket that makes it a call; a number.
QUOTED = re.compile(r"\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'(?=\.)")
ODD = re.compile(r"[^A-Za-z0-9_\s$.:;()+\-*/^&=<>%,{}|~?\\]")
WORD = re.compile(r"([\w.\\?]+)(\s*\()?")
NUMBER = re.compile(r"[0-9]*\.?[0-9]+(?:E[0-9]*)?|[0-9]+\.", re.IGNORECASE)
# Another sheet's cell, column or row as the program shows it after the sheet's name ($Data.B2).
SHEET_REFERENCE = re.compile(r"\.\$?(?:[A-Za-z]{1,3}\$?[0-9]|[A-Za-z]{1,3}:|[0-9]+:)")


def blocks(cells):
    """The cells (column, row) as blocks [first column, first row, last column, last row]: their
    runs down the columns, those of the same rows side by side as one."""
    out, ending = [], {}
    for col, first, last in strips(cells):
        at = ending.get((first, last))
        if at is not None and out[at][2] == col - 1:
            out[at][2] = col
        else:
            ending[first, last] = len(out)
            out.append([col, first, col, last])
    return out


def cells_in(addresses):
    """The cells (column, row) of the program's range addresses (each of whose fields is slow to
    read: read once)."""
    cells = set()
    for at in addresses:
        c1, r1, c2, r2 = at.StartColumn, at.StartRow, at.EndColumn, at.EndRow
        cells.update((col, row) for row in range(r1, r2 + 1) for col in range(c1, c2 + 1))
    return cells


def place(ref, sheet, col, row):
    """Where a reference of the tokens of cell (column, row) of the sheet points: (sheet, column,
    row), None where it was deleted. A name's relative reference is taken from the cell reading it."""
    if ref.Flags & (COLUMN_DELETED | ROW_DELETED | SHEET_DELETED):
        return None
    return (sheet + ref.RelativeSheet if ref.Flags & SHEET_RELATIVE else ref.Sheet,
            col + ref.RelativeColumn if ref.Flags & COLUMN_RELATIVE else ref.Column,
            row + ref.RelativeRow if ref.Flags & ROW_RELATIVE else ref.Row)


def touches(area, cells):
    """Whether the area (first sheet, first column, first row, last sheet, last column, last row)
    holds one of the cells, by sheet {sheet: {(column, row)}}; each looked at over the fewer of
    its cells and theirs."""
    s1, c1, r1, s2, c2, r2 = area
    for on in (cells.get(s) for s in range(s1, s2 + 1)):
        if not on:
            continue
        if (c2 - c1 + 1) * (r2 - r1 + 1) <= len(on):
            if any((c, r) in on for c in range(c1, c2 + 1) for r in range(r1, r2 + 1)):
                return True
        elif any(c1 <= c <= c2 and r1 <= r <= r2 for c, r in on):
            return True
    return False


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
    one: it is no result, nor is that of a formula reading one, at any depth, through cells or
    names; and where the workbook holds any, #NAME? anywhere may come from it. cells: those whose
    results are asked for, (sheet index, column, row)."""

    def __init__(self, doc, cells):
        self.doc = doc
        self.cells = cells
        self.sheets = {}
        self.reaching = None
        mapper = doc.createInstance("com.sun.star.sheet.FormulaOpCodeMapper")
        special = mapper.getAvailableMappings(API_LANGUAGE, SPECIAL_GROUP)
        self.name, self.bad = special[NAME_TOKEN].Token.OpCode, special[BAD_TOKEN].Token.OpCode
        self.spaces = {special[SPACES_TOKEN].Token.OpCode, special[WHITESPACE_TOKEN].Token.OpCode}
        self.open = mapper.getMappings(("(",), API_LANGUAGE)[0].OpCode
        self.functions = {m.Name.upper() for m in mapper.getAvailableMappings(API_LANGUAGE, FUNCTIONS_GROUP)}
        self.anywhere = None
        self.names = None
        self.holding = self.holding_texts = self.referring_texts = None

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
        """Whether the tokens themselves hold what the program does not know, and the names they
        read."""
        tokens = [t for t in tokens if t.OpCode not in self.spaces]
        read = set()
        for i, t in enumerate(tokens):
            called = i + 1 < len(tokens) and tokens[i + 1].OpCode == self.open
            if t.OpCode == self.bad and (called or not PLAIN_NAME.match(t.Data if isinstance(t.Data, str) else "")):
                return True, read
            if t.OpCode == self.name:
                if called:
                    return True, read
                read.add((t.Data.Sheet, t.Data.Index))
        return False, read

    def holding_names(self):
        """The keys of the names that hold it, at any depth (their texts, in upper case, in
        holding_texts; those of the names that read cells, at any depth, in referring_texts).
        Each name's tokens are looked at once and what holds it is passed up to the names that
        read it: a walk down from each name would look at a name once for each way of reaching
        it, twice as often at each level of names that read the one below twice."""
        if self.holding is None:
            readers, holding, referring = {}, [], []
            for key, (_, tokens) in self.named().items():
                holds, read = self.held(tokens)
                if holds:
                    holding.append(key)
                if any(getattr(t.Data, "typeName", "") in (SINGLE, COMPLEX) for t in tokens):
                    referring.append(key)
                for k in read:
                    readers.setdefault(k, []).append(key)

            def up(found):
                reached = set(found)
                while found:
                    for reader in readers.get(found.pop(), ()):
                        if reader not in reached:
                            reached.add(reader)
                            found.append(reader)
                return {self.named()[key][0].upper() for key in reached}, reached

            self.holding_texts, self.holding = up(holding)
            self.referring_texts, _ = up(referring)
        return self.holding

    def in_tokens(self, tokens):
        """Whether the tokens hold what the program does not know, or a name they read does."""
        holds, read = self.held(tokens)
        return holds or not read.isdisjoint(self.holding_names())

    def may_show(self, formula):
        """Whether the formula's text (as the program gives it) may show it: a character that no
        reference, number or operator has, a word outside ASCII or one that begins as no name
        and is no number, a call of what is no function the program has, or a name holding it
        (a sheet's name shown before it). Only then are its tokens looked at: each look is a
        call to the program, and most formulas show plainly that they hold none."""
        text = QUOTED.sub(" ", formula)
        if ODD.search(text):
            return True
        self.holding_names()  # and so holding_texts
        for word, called in WORD.findall(text):
            upper = word.upper()
            if not word.isascii() or (word[0] in "0123456789.?" and not NUMBER.fullmatch(word)):
                return True
            if called and upper not in self.functions:
                return True
            if shown(upper, self.holding_texts):
                return True
        return False

    def may_leave(self, formula):
        """Whether the formula's text (as the program gives it) may show that it reads another
        sheet's cells: a sheet's name before a cell, or a name that reads cells."""
        text = QUOTED.sub(" ", formula)
        if SHEET_REFERENCE.search(text):
            return True
        self.holding_names()  # and so referring_texts
        return bool(self.referring_texts) and any(shown(word.upper(), self.referring_texts)
                                                  for word, _ in WORD.findall(text))

    def in_cell(self, sheet, col, row, formula):
        """Whether the formula of the sheet's cell (column, row) holds it."""
        return self.may_show(formula) and self.in_tokens(sheet.getCellByPosition(col, row).getTokens())

    def sheet(self, index):
        """The sheet of that index, asked for once."""
        if index not in self.sheets:
            self.sheets[index] = self.doc.Sheets.getByIndex(index)
        return self.sheets[index]

    def ranges(self, index, areas):
        """The areas [first column, first row, last column, last row] of a sheet as one of the
        program's lists of ranges."""
        ranges = self.doc.createInstance("com.sun.star.sheet.SheetCellRanges")
        ranges.addRangeAddresses(tuple(uno.createUnoStruct("com.sun.star.table.CellRangeAddress", index, *a)
                                       for a in areas), False)
        return ranges

    def formulas(self, index, cells):
        """The formulas of the sheet's cells (column, row), read a block at a time."""
        texts = {}
        for c1, r1, c2, r2 in blocks(cells):
            for r, line in enumerate(self.sheet(index).getCellRangeByPosition(c1, r1, c2, r2).getFormulaArray()):
                for c, formula in enumerate(line):
                    texts[c1 + c, r1 + r] = formula
        return texts

    def read_by_cells(self):
        """The formulas that the asked cells read at any depth, by sheet index, with their texts,
        each read once; and those of them that may read another sheet's cells. The program finds
        what a sheet's formulas read on the sheet itself, through names too, but gives another
        sheet's cells as the same places of the sheet itself: so where a formula may read another
        sheet's cells, the places it reads are followed on each other sheet (more cells than it
        reads, which costs only their reading)."""
        texts, leaving, todo = {}, {}, {}
        for index, col, row in self.cells:
            todo.setdefault(index, set()).add((col, row))
        todo = {index: blocks(cells) for index, cells in todo.items()}
        count = self.doc.Sheets.Count
        while todo:
            index, areas = todo.popitem()
            known = texts.setdefault(index, {})
            found = self.ranges(index, areas).queryPrecedents(True).queryContentCells(FORMULAS).RangeAddresses
            read = self.formulas(index, cells_in(found) - known.keys())
            known.update(read)
            out = [cell for cell, formula in read.items() if count > 1 and self.may_leave(formula)]
            if out:
                leaving.setdefault(index, set()).update(out)
                places = [[at.StartColumn, at.StartRow, at.EndColumn, at.EndRow]
                          for at in self.ranges(index, blocks(out)).queryPrecedents(False).RangeAddresses]
                for other in range(count):
                    if other != index:
                        todo.setdefault(other, []).extend(places)
        return texts, leaving

    def read_areas(self, index, col, row):
        """The areas that the formula of the sheet's cell reads, itself and through the names it
        reads at any depth (each looked at once): (first sheet, first column, first row, last
        sheet, last column, last row)."""
        areas, seen, lists = [], set(), [self.sheet(index).getCellByPosition(col, row).getTokens()]
        while lists:
            for t in lists.pop():
                if t.OpCode == self.name:
                    key = (t.Data.Sheet, t.Data.Index)
                    if key not in seen and key in self.named():
                        seen.add(key)
                        lists.append(self.named()[key][1])
                    continue
                kind = getattr(t.Data, "typeName", "")
                if kind not in (SINGLE, COMPLEX):
                    continue
                ends = [place(r, index, col, row) for r in
                        ((t.Data, t.Data) if kind == SINGLE else (t.Data.Reference1, t.Data.Reference2))]
                if None not in ends:
                    areas.append(tuple(map(min, *ends)) + tuple(map(max, *ends)))
        return areas

    def reaches(self, index, col, row):
        """Whether the formula of the cell (column, row) of the sheet of that index holds it, or
        reads one that does, at any depth, through cells or names."""
        if self.reaching is None:
            self.reaching = self.reaching_cells()
        return (col, row) in self.reaching.get(index, ())

    def reaching_cells(self):
        """The cells, by sheet index, whose formulas hold it or read one that does, at any depth,
        among those the asked cells read: where none of these holds it, nothing more is asked of
        the program. Else the program gives what reads those on their own sheet, at any depth, and
        what reads them from another sheet is looked for among the formulas that may."""
        texts, leaving = self.read_by_cells()
        fresh = {}
        for index, known in texts.items():
            for (col, row), formula in known.items():
                if self.in_cell(self.sheet(index), col, row, formula):
                    fresh.setdefault(index, set()).add((col, row))
        reaching, areas = {}, {}
        while fresh:
            added = {}
            for index, cells in fresh.items():
                found = cells_in(self.ranges(index, blocks(cells)).queryDependents(True).RangeAddresses)
                added[index] = (found | cells) - reaching.get(index, set())
                reaching.setdefault(index, set()).update(added[index])
            fresh = {}
            for index, cells in leaving.items():
                others = {i: on for i, on in added.items() if i != index and on}
                cells = [cell for cell in cells if cell not in reaching.get(index, ())]
                readers = self.reading(index, cells, others, areas) if others and cells else None
                if readers:
                    fresh[index] = readers
        return reaching

    def reading(self, index, cells, others, areas):
        """Those of the formulas of the sheet's cells (column, row) that read one of the cells of
        the other sheets ({sheet: {(column, row)}}). The program gives what a group of formulas
        reads in one call, another sheet's cells as the same places of their own sheet: a group
        that reads none of those places is passed over whole, the others halved down to a few
        formulas, whose tokens tell (each looked at once: its areas are kept in areas)."""
        found, groups = set(), [sorted(cells)]
        while groups:
            group = groups.pop()
            if len(group) > FEW_FORMULAS:
                ranges = self.ranges(index, blocks(group)).queryPrecedents(False).RangeAddresses
                if any(touches((s, at.StartColumn, at.StartRow, s, at.EndColumn, at.EndRow), others)
                       for at in ranges for s in others):
                    groups += [group[:len(group) // 2], group[len(group) // 2:]]
                continue
            for col, row in group:
                if (index, col, row) not in areas:
                    areas[index, col, row] = self.read_areas(index, col, row)
                if any(touches(area, others) for area in areas[index, col, row]):
                    found.add((col, row))
        return found

    def in_workbook(self):
        """Whether a name of the workbook, its own or a sheet's, or a formula that gives an error
        holds one. Each formula is a call to the program: past LOOKED_AT of them one is taken to be
        there, which costs only #NAME? results."""
        if self.anywhere is None:
            self.anywhere = bool(self.holding_names())
            cells = ((sheet, col, row) for sheet in self.doc.Sheets
                     for at in sheet.queryFormulaCells(ERROR_RESULTS).RangeAddresses
                     for row in range(at.StartRow, at.EndRow + 1) for col in range(at.StartColumn, at.EndColumn + 1))
            for looked, (sheet, col, row) in enumerate(cells if not self.anywhere else ()):
                if looked == LOOKED_AT or self.in_tokens(sheet.getCellByPosition(col, row).getTokens()):
                    self.anywhere = True
                    break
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
    (unknown), whatever it computed, or gave an error of its own limits. Read a column's run of
    cells at a time: each call to the program is a round trip, which a loaded machine makes slow."""
    results, kinds = {}, {}
    for col, first, last in strips(cells):
        cells_of = sheet.getCellRangeByPosition(col, first, col, last)
        data, formulas = cells_of.getDataArray(), cells_of.getFormulaArray()
        formats = None
        for i, row in enumerate(range(first, last + 1)):
            value, formula = data[i][0], formulas[i][0]
            if formula == "" or unknown.reaches(index, col, row):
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
                        formats = {}
                        ranges = cells_of.getCellFormatRanges()
                        for k in range(ranges.getCount()):
                            part = ranges.getByIndex(k)
                            at = part.getRangeAddress()
                            for r in range(at.StartRow, at.EndRow + 1):
                                formats[r] = part.NumberFormat
                    key = formats.get(row, 0)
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
        unknown = Unknown(doc, [(names.index(name), col, row) for name, col, row in cells])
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
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()


main()
