/*
 * Holds one-shot send and receive faults and a send count, shared by the tests and the socket
 * component.
 */
#include "SocketFaults.h"

namespace {

struct SocketFaults {
    bool send = false;
    bool receive = false;
    std::size_t sends = 0;
};

SocketFaults faults;

// Reads and clears the flag, so each fault is taken once.
bool Take(bool& fault) {
    const bool was = fault;
    fault = false;
    return was;
}

}  // namespace

namespace TestSeams {

void FailNextSend() {
    faults.send = true;
}

void FailNextReceive() {
    faults.receive = true;
}

std::size_t SendCount() {
    return faults.sends;
}

}  // namespace TestSeams

namespace TestSeamsDetail {

bool TakeSendFault() {
    return Take(faults.send);
}

void CountSend() {
    ++faults.sends;
}

bool TakeReceiveFault() {
    return Take(faults.receive);
}

void ResetSocketFaults() {
    faults = {};
}

}  // namespace TestSeamsDetail
