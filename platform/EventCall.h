// How the layer runs a notify event: through TApplication::RunHandler, on a copy of the
// handler, so that a handler may rebind or delete its own control.
#pragma once

#include "Classes.h"

void CallEvent(const TNotifyEvent& event, TObject* sender);
