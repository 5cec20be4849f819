#pragma once
// Input actions hand out the same subscriptions as the UI's events: the engine has one
// Connection type and one Signal, whichever layer a subscriber comes from.

#include "engine/ui/Signal.h"
