#pragma once
// Runs body(i) for every i in [0, count) on the calling thread and on as many helper threads
// as the process has cores to spare. Helper threads are shared by the whole process: when
// several large files are checked at once, together they never start more threads than
// there are cores, and a call that finds none spare runs everything on its own thread.
// Every index runs exactly once; which thread runs it is not defined. An exception thrown
// by body is the caller's to catch inside body (nothing may escape it).
#include <QtGlobal>

#include <functional>

namespace quillon {

// How one call shares the cores.
struct ParallelOptions {
    // The most helper threads the call may use beside the calling thread; 0 runs it on the
    // calling thread alone, a negative number lets it use the process's (the cores less one).
    int helperLimit = -1;
};

void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body, ParallelOptions options = {});

// memcpy of `size` bytes, a large copy in slices on the cores: fresh memory costs far more
// to touch the first time than to copy into, and that cost is shared out too.
void copyOnCores(void* to, const void* from, qsizetype size);

} // namespace quillon
