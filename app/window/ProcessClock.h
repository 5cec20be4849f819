#pragma once
// How long this process has existed, counted from the kernel's start of it (before the dynamic
// loader ran), so start-up figures include loading the libraries.

namespace evacvr {

// Milliseconds since the process started; the kernel keeps the start in clock ticks (10 ms on most
// systems), which bounds the figure's precision.
double msSinceProcessStart();

}  // namespace evacvr
