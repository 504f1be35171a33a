// Linked into every program of a checked build. The thread build needs no suppression:
// Qt's own threads are left out by QtThreadReports.cpp (they cannot be named here), and
// everything else, glib and Qt's other code included, is reported. A suppression naming
// glib would hide every race in a function glib calls, since it takes any frame of a stack.

// Memory libraries keep for the process's life, each named by a library or function that
// never runs code of ours, since a suppression takes a leak when it names any frame of its
// stack: fontconfig's caches (it drops its references to entries it rebuilds, which a
// fuzzer's leak check takes for leaks), the read buffer of the session bus connection Qt's
// D-Bus thread opens on an X display, and the C library's composite locale names, kept by
// setlocale. glib is not named: its dispatcher is on the stack of every event handler of
// ours, and what glib keeps stays reachable.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:argz_add_sep\n"; // __argz_add_sep in GCC's stacks, argz_add_sep in clang's
}
