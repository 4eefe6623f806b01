#pragma once

#include <exception>

// Stops the program when `error` says that the cloud's own file or folder can no longer be used (SQLite
// finds it damaged, or it was removed or replaced while the program ran): the windows go, the standard
// error says why, naming the file, and the program ends with 1, as when the cloud cannot be opened at the
// start. Going on would show what was written there as saved, and the next start an empty cloud. Any
// other error is left to the caller. Callable on any thread; only the first such error stops.
void stopIfTheStoreIsUnusable(const std::exception &error);
