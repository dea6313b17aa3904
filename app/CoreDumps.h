// The window's process holds the key and the texts in its memory: no core file, and no other
// process of the same user (a debugger, /proc/PID/mem), may read them.
#pragma once

namespace CoreDumps {

// Makes the process not dumpable and its core size limit 0 (soft and hard, so a child can't raise
// it either). Call first thing in main, before anything the user typed can be in memory.
void Forbid() noexcept;

}  // namespace CoreDumps
