// One program per data root. Two programs on the same folders would each write back their own settings when they
// end, over what the other had saved; so a program holds a lock on its data root while it runs, and a second one
// started on that folder says so and ends before it reads or writes anything there.
//
// The lock is the file ".quenvar.lock" in the data root itself, beside log/, data/ and preferences/:
//   - it guards the folder for whatever reaches it: another login of the same user, or another machine that shares
//     the home folder, which a lock in the per-session runtime folder would not see;
//   - none of the program's own listings looks there (they list log/ and data/ by pattern), and the leading dot keeps
//     it out of the file dialogs and file managers;
//   - it names the holder's process, executable, host and boot, so a lock left by a program that died (killed, a
//     power cut) is recognised as such and taken over by the next start.
#pragma once

#include <cstdint>
#include <string>

// "Quenvar is already running with the settings folder XXX."
inline constexpr std::int32_t AlreadyRunningText = 1741;
inline constexpr const char* SYS_DataRootLockName = ".quenvar.lock";

enum class DataRootClaim {
    Taken,         // this program holds the folder
    HeldByAnother, // a running program holds it: the user has been told, the caller ends
    Unguarded,     // no lock can be made there (read-only folder): the program runs as it did without one
};

// Takes the lock on the folder (made when missing) until SYS_ReleaseDataRoot or the end of the program. The message
// is in the current language.
DataRootClaim SYS_ClaimDataRoot(const std::string& folder);
// Lets another program take the folder: at the end, and before a restart starts the next program.
void SYS_ReleaseDataRoot();
// The text of the box that a second program shows.
std::string SYS_AlreadyRunningMessage(const std::string& folder);
