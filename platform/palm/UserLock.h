#pragma once

#include "platform/palm/UserManager.h"

#include <chrono>

namespace brevoro::palm {

// One HotSync of a user at a time on this PC: a lock on the file hotsync.lock in the user's folder (the
// owner's alone), held from before anything of the user is read until the object goes. The system drops
// it with the process, so a HotSync that was killed leaves nothing to clear by hand.
class UserLock {
public:
    enum class Outcome {
        Taken,             // nobody held it
        TakenAfterWaiting, // another HotSync of the user held it, and ended while this one waited
        Busy               // another HotSync of the user still holds it: this one must not start
    };

    explicit UserLock(const HotSyncUser& user);
    ~UserLock();
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    // Takes the lock, waiting up to `wait` while another process holds it. PalmError WriteFailed when
    // the lock file cannot be made.
    Outcome take(std::chrono::milliseconds wait);

private:
    QString m_path;
    int m_descriptor = -1;
};

} // namespace brevoro::palm
