// The injected socket faults of TestSeams.h, as the socket component takes them.
#pragma once

#include "TestSeams.h"

namespace TestSeamsDetail {

// Each returns true once after FailNextSend / FailNextReceive. The component asks only when a
// send or receive on an open connection is about to reach the system, so a fault waits for the
// next call that would really send or receive.
bool TakeSendFault();
bool TakeReceiveFault();
// One send about to reach the system, for TestSeams::SendCount.
void CountSend();

// Drops faults that no call has taken yet and the send count; TestSeams::Reset() calls it.
void ResetSocketFaults();

}  // namespace TestSeamsDetail
