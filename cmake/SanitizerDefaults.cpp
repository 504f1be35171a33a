// Linked into every program of a checked build. glib is not built with the sanitizers
// and its main loop synchronises in ways the sanitizer cannot see, so reports inside it
// are not ours. Qt's own threads are left out by QtThreadReports.cpp (they cannot be
// named here); everything else, Qt's other code included, is reported.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libglib-2.0.so\n"
           "called_from_lib:libglib-2.0.so.0\n";
}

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
           "leak:__argz_add_sep\n";
}
