// The end of the program by Ctrl+C, Ctrl+Break, the console window's close button, logoff or
// shutdown removes the temporary files of saves in progress, as the POSIX signals do.
#ifdef _WIN32
#include <windows.h>

#include "io/temporary_files.h"

namespace xylo {
namespace {

BOOL WINAPI removeOnConsoleEnd(DWORD) {
  removeTemporaryFiles();
  return FALSE;  // the default handler then ends the process
}

}  // namespace

void removeTemporaryFilesOnSignals() {
  ::SetConsoleCtrlHandler(removeOnConsoleEnd, TRUE);
}

}  // namespace xylo
#endif
