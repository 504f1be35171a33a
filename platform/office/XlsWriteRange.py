# Writes a range of texts into one sheet of a legacy .xls workbook through the spreadsheet
# program (LibreOffice, driven headless through its Python bridge), which opens the workbook,
# puts the texts into the sheet and stores the whole workbook again as .xls: every other cell,
# sheet and setting stays as that program keeps it.
#
# Arguments: soffice, profile URL, pipe name, workbook, output file, job file.
# The job file (UTF-8): the sheet's name, "new" or "old", then one line per row of the range
# holding its texts separated by tabs, each text (the name too) with \\, \t, \n and \r escaped.
# Exit codes: 0 written, 2 failed (the last line says why), 3 the bridge is not installed.
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError as e:
    print("the Python bridge of the spreadsheet program cannot be loaded: %s" % e, file=sys.stderr)
    sys.exit(3)

CONNECT_SECONDS = 90


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(2)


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


def write(desktop, source, output, name, new, rows):
    hidden = (prop("Hidden", True), prop("ReadOnly", False), prop("FilterName", "MS Excel 97"),
              prop("MacroExecutionMode", 0), prop("UpdateDocMode", 0))
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, hidden)
    if doc is None or not doc.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
        fail("the spreadsheet program cannot open the workbook")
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
        if width:
            # The whole range at once; an empty text empties its cell, formats and comments stay.
            data = tuple(tuple(r) + ("",) * (width - len(r)) for r in rows)
            sheet.getCellRangeByPosition(0, 0, width - 1, len(rows) - 1).setDataArray(data)
        doc.storeToURL(uno.systemPathToFileUrl(output), (prop("FilterName", "MS Excel 97"), prop("Overwrite", True)))
    finally:
        doc.close(True)


def main():
    if len(sys.argv) != 7:
        fail("usage: soffice profile-url pipe workbook output job")
    soffice, profile, pipe, source, output, job = sys.argv[1:]
    name, new, rows = read_job(job)
    office = subprocess.Popen([soffice, "--headless", "--invisible", "--nologo", "--norestore", "--nolockcheck",
                               "--nodefault", "-env:UserInstallation=" + profile,
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdin=subprocess.DEVNULL)
    try:
        context = connect(office, pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        try:
            write(desktop, source, output, name, new, rows)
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
