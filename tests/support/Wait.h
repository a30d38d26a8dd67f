// Waiting for real events (socket readiness) by condition, never by sleeping.
#pragma once

#include <chrono>
#include <functional>

// Handles events until `condition` holds or `limitMs` of real time have passed; returns
// whether the condition holds. The limit only guards against a hang.
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 5000);

// Handles the events that are due now, without waiting for more.
void DrainEvents();

// Sleeps until `fd` has something to read (or its writer has closed it) or `deadline` has
// passed; returns whether it has. The deadline only guards against a hang.
bool ReadableBefore(int fd, std::chrono::steady_clock::time_point deadline);
