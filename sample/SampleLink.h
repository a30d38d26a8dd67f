// The sample build's station side.
#pragma once

#include "Generalfun.h"

// A drop after 30 unanswered sends, 8 tries of every pending request, a shown station's pages
// laid out before they are bound, status log lines without the station prefix (the transmit
// failure and watchdog texts with "Station <n> " inside), and the error record file.
LinkVariant SampleLinkVariant();
