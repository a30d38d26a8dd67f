// The whole layer in one include, for windows and pages.
#pragma once

#include "AnsiString.h"
#include "Classes.h"
#include "ClientSocket.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Forms.h"
#include "Graphics.h"
#include "Menus.h"
#include "Process.h"
#include "Timer.h"
