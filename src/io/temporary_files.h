#pragma once
// The temporary files of saves in progress, kept where a signal handler can reach them, so that a
// save cut short by the end of the program leaves nothing behind beside its target.

#include <string>

namespace xylo {

// Records `path` as a temporary file of this process; returns its slot, or -1 when the path is too
// long or every slot is taken (the file is then only removed by its own save).
int registerTemporaryFile(const std::string& path);
// Forgets the file of `slot` (-1 is ignored); the file itself is left alone.
void unregisterTemporaryFile(int slot);
// Removes every recorded temporary file and forgets them. Safe to call from a signal handler.
void removeTemporaryFiles();
// On SIGTERM, SIGINT and SIGHUP: removes the temporary files, then ends the process as the signal
// would have (same exit status). A signal that is ignored when this is called stays ignored.
void removeTemporaryFilesOnSignals();

}  // namespace xylo
