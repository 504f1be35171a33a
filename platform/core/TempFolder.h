#pragma once
// The temporary folder, where libraries that write through files of their own put them: their
// failed writes reach no one, so a save through such a library looks at the folder itself.
#include <cstddef>

#include "platform/core/Types.h"

// TMPDIR, else /tmp.
AnsiString TempFolder();

// Why a file of Bytes bytes cannot be written into Folder now ("" when it can): a folder that
// does not exist or may not be written, a full disk, the temporary folder named in it. The file
// tried has no name and goes at once.
AnsiString TempFileWhy(const AnsiString& Folder, size_t Bytes);

// Why a file in the temporary folder Folder could not be made (Creating) or written, from the
// system's error number, the temporary folder named in it.
AnsiString TempFolderWhy(int Error, bool Creating, const AnsiString& Folder);
