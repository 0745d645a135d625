// Preloaded into every program the sanitizer build's tests run (LD_PRELOAD): a library is never
// unmapped before the leak check at exit. The system's libraries unload some of theirs as the
// program ends (Mesa's software OpenGL driver goes when the X connection closes), and the
// blocks that the unloaded library's static data still held look like leaks to the checker,
// with nothing to name them by. Built without the sanitizers, so that programs without them
// (the X server, Python) take it too.
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
