#include "SocketFaults.h"

namespace {

struct SocketFaults {
    bool send = false;
    bool receive = false;
};

SocketFaults faults;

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

}  // namespace TestSeams

namespace TestSeamsDetail {

bool TakeSendFault() {
    return Take(faults.send);
}

bool TakeReceiveFault() {
    return Take(faults.receive);
}

void ResetSocketFaults() {
    faults = {};
}

}  // namespace TestSeamsDetail
