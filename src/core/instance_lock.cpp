#include "core/instance_lock.h"

#include "core/dialogs.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/version.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QLockFile>

#include <memory>

namespace {

std::unique_ptr<QLockFile> held;

} // namespace

DataRootClaim SYS_ClaimDataRoot(const std::string& folder) {
    SYS_ReleaseDataRoot();
    if (!QDir().mkpath(ToQt(folder)))
        return DataRootClaim::Unguarded;
    auto lock = std::make_unique<QLockFile>(ToQt(UTL_PathJoin(folder, SYS_DataRootLockName)));
    // Held for the whole run, so never stale by age: only a holder that is gone (its process, or the boot it ran
    // in) leaves a lock that the next start takes over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return DataRootClaim::Taken;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return DataRootClaim::Unguarded;
    DLG_MessageBoxW(SYS_AlreadyRunningMessage(folder), APP_Title, BoxKind::Error);
    return DataRootClaim::HeldByAnother;
}

void SYS_ReleaseDataRoot() {
    held.reset();
}

std::string SYS_AlreadyRunningMessage(const std::string& folder) {
    return TR_GetTextArg(AlreadyRunningText, folder);
}
