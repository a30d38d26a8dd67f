// Waiting for real events (socket readiness) by condition, never by sleeping.
#pragma once

#include <functional>

// Handles events until `condition` holds or `limitMs` of real time have passed; returns
// whether the condition holds. The limit only guards against a hang.
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 5000);

// Handles the events that are due now, without waiting for more.
void DrainEvents();
