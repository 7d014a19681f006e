// What the real host does for the process while the caller thinks, before
// it sleeps on the line: work that would otherwise fall at a worse moment,
// or memory that would otherwise stay with every idle door.
#pragma once

namespace gyr {

// Throws and catches one exception. The first exception of a process makes
// the unwinder look up (and, in a wholly static program, sort) the tables of
// every function; done here, the hang-up that ends a visit with ExitToHost
// does not wait for it.
void WarmUnwinder();

// Gives the pages of freed heap memory back to the system: the buffers of
// the files read and of the screens drawn before the wait are gone then.
void ReturnFreedMemory();

}  // namespace gyr
