#pragma once
// The command-line tool runs in place from a read-only installed tree: its working folders
// live in the user's own runtime or cache folder (checked private before use), a killed run's
// leftovers there are cleared at start, and a signal removes this run's working files.
namespace quillon {

void startPrivateWorkspace();

} // namespace quillon
