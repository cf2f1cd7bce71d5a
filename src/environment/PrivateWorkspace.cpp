/*
 * Sets the working root before anything else, so that the clearing of leftovers applies to the
 * user's own folder.
 */
#include "environment/PrivateWorkspace.h"

#include "environment/CleanupOnSignal.h"
#include "environment/FolderLayout.h"
#include "environment/WorkingFile.h"

namespace quillon {

void startPrivateWorkspace()
{
    setWorkingRoot(userWorkingRoot());
    installCleanupOnSignal();
    removeStaleWorkingFiles();
}

} // namespace quillon
